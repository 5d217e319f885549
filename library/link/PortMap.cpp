/*
 * Reads and rewrites the text file that maps port numbers to devices. parseLine is the one parser
 * that both the reader and the writer use, so they agree on which lines count as mappings.
 * readPortMap collects the mappings. writePortMapping keeps every other line as it was, replaces
 * or drops the line for one port, and swaps the file in through a temporary file.
 * defaultUserPortMap picks the per-user file from the environment.
 */
#include "PortMap.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "kinvora/Error.h"

namespace fs = std::filesystem;

namespace kinvora::link {

namespace {

// "File access error", as the port service's platform numbered it.
constexpr int32_t kFileAccessError = 75;
constexpr const char* kSource = "VukKinvora:[SavePortMapping]";

// Tabs and carriage returns are trimmed as well as blanks, so a file with CRLF line ends still
// parses; an all-blank line becomes empty.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The port number of a "COM<n> = device" line, with its device.
std::optional<std::pair<int, std::string>> parseLine(const std::string& raw) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = trimmed(line.substr(0, eq));
    // Four to eight characters means "COM" plus one to five digits, so the port is at most 99999
    // and cannot overflow; the prefix matches in any case, so "com7" counts.
    if (key.size() < 4 || key.size() > 8 || strncasecmp(key.c_str(), "COM", 3) != 0) return std::nullopt;
    int port = 0;
    for (std::size_t i = 3; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        port = port * 10 + (key[i] - '0');
    }
    // "COM0" and "COM00" are no ports.
    if (port < 1) return std::nullopt;
    // The device may be empty here: the reader skips such a line, while the writer still treats it
    // as that port's line and drops it.
    return std::make_pair(port, trimmed(line.substr(eq + 1)));
}

[[noreturn]] void fail(const std::string& file, int error) {
    throw Error(kFileAccessError, kSource, "Cannot write the port mapping " + file + ": " + std::strerror(error) + ".");
}

}  // namespace

// An empty name returns before anything is opened; a missing file simply yields no lines. When a
// port appears twice, the later line wins.
std::map<int, std::string> readPortMap(const std::string& file) {
    std::map<int, std::string> map;
    if (file.empty()) return map;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (auto entry = parseLine(line); entry && !entry->second.empty()) map[entry->first] = entry->second;
    return map;
}

// The check runs before the file is touched: a newline in the device would split its mapping into
// two lines.
void writePortMapping(const std::string& file, int port, const std::string& device) {
    for (const char c : device)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw Error(kFileAccessError, kSource, "A device name holds no control characters.");
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = parseLine(line);
            // Every line for `port` goes, duplicates included; comments, blank lines and other
            // ports stay verbatim.
            if (!entry || entry->first != port) lines.push_back(line);
        }
    }
    // The header is added only when nothing is left: a missing file, or one that held only this
    // port's lines.
    if (lines.empty())
        lines = {"# Kinvora port mapping: the device each port number (COM n) reaches.",
                 "# Written by the panel's connection dialog and by kinvora-cli map and unmap."};
    if (!device.empty()) lines.push_back("COM" + std::to_string(port) + " = " + device);

    std::error_code ec;
    const fs::path path(file);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) fail(file, ec.value());
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    // Written beside the file, then put in its place in one step.
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(file, errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            fail(file, error);
        }
        done += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0644);
    // The first error of fsync, close and rename is the one reported. fsync runs before the
    // rename, so the new name never points at unwritten data.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        fail(file, error);
    }
}

std::string defaultUserPortMap() {
    // A relative $XDG_CONFIG_HOME is ignored. Without any home folder the result is empty, and
    // SavePortMapping then raises.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/kinvora/ports.conf";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (!home || !*home) return {};
    return std::string(home) + "/.config/kinvora/ports.conf";
}

}  // namespace kinvora::link
