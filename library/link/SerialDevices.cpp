#include "kinvora/SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "DeviceErrors.h"
#include "PortMap.h"
#include "kinvora/Error.h"

namespace fs = std::filesystem;

namespace kinvora {

namespace {

std::mutex& stateMutex() {
    static std::mutex m;
    return m;
}
DeviceRoots& roots() {
    static DeviceRoots r;
    return r;
}
PortLostHandler& lostHandler() {
    static PortLostHandler h;
    return h;
}
PortMapFiles& mapFiles() {
    static PortMapFiles f;
    return f;
}
std::map<int, std::string>& mapping() {
    static std::map<int, std::string> m;
    return m;
}

std::string readFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" -> "FTDI FT232R USB UART".
std::string describeById(std::string name) {
    for (const char* bus : {"usb-", "pci-", "platform-"})
        if (startsWith(name, bus)) { name.erase(0, std::string(bus).size()); break; }
    for (const char* tail : {"-port", "-if"}) {
        auto at = name.rfind(tail);
        if (at != std::string::npos && at > 0) name.erase(at);
    }
    // The last underscore-separated word is the adapter's serial number.
    if (auto at = name.rfind('_'); at != std::string::npos && at > 0) name.erase(at);
    // Underscores stand for blanks; a run of them for one.
    std::string text;
    for (char c : name) {
        if (c != '_') text += c;
        else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A ttyS name is a port with hardware behind it when sysfs shows a driver and
// the UART type is known (type 0 is "no UART here").
bool realLegacyPort(const DeviceRoots& r, const std::string& name) {
    const fs::path cls = fs::path(r.sys) / "class" / "tty" / name;
    std::error_code ec;
    if (!fs::exists(cls / "device" / "driver", ec)) return false;
    const std::string type = readFirstLine(cls / "type");
    return type.empty() || type != "0";
}

std::string kindOf(const std::string& name) {
    if (startsWith(name, "ttyUSB")) return "USB serial adapter";
    if (startsWith(name, "ttyACM")) return "USB modem-class serial device";
    return "serial port";
}

}  // namespace

std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& r) {
    std::map<std::string, SerialDevice> found;
    std::error_code ec;
    const fs::path dev(r.dev);
    for (const auto& entry : fs::directory_iterator(dev, ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = startsWith(name, "ttyUSB") || startsWith(name, "ttyACM");
        const bool legacy = startsWith(name, "ttyS") && name.size() > 4 &&
                            std::all_of(name.begin() + 4, name.end(), isDigit);
        if (!usb && !(legacy && realLegacyPort(r, name))) continue;
        found[entry.path().string()] = SerialDevice{entry.path().string(), "", kindOf(name)};
    }
    const fs::path byId = dev / "serial" / "by-id";
    for (const auto& entry : fs::directory_iterator(byId, ec)) {
        std::error_code linkEc;
        fs::path target = fs::read_symlink(entry.path(), linkEc);
        if (linkEc) continue;
        if (target.is_relative()) target = (byId / target).lexically_normal();
        auto it = found.find(target.string());
        if (it == found.end()) continue;  // a link to a device that has gone
        if (!it->second.stablePath.empty()) continue;  // keep the first link
        it->second.stablePath = entry.path().string();
        it->second.description = describeById(entry.path().filename().string());
    }
    std::vector<SerialDevice> out;
    for (auto& [path, d] : found) out.push_back(std::move(d));
    return out;
}

std::vector<SerialDevice> FindSerialDevices() { return FindSerialDevices(GetDeviceRoots()); }

void SetDeviceRoots(const DeviceRoots& r) {
    std::lock_guard lock(stateMutex());
    roots() = r;
}

DeviceRoots GetDeviceRoots() {
    std::lock_guard lock(stateMutex());
    return roots();
}

PortMapFiles GetPortMapFiles() {
    PortMapFiles files;
    {
        std::lock_guard lock(stateMutex());
        files = mapFiles();
    }
    if (files.system.empty()) files.system = link::kSystemPortMap;
    if (files.user.empty()) files.user = link::defaultUserPortMap();
    return files;
}

void SetPortMapFiles(const PortMapFiles& files) {
    std::lock_guard lock(stateMutex());
    mapFiles() = files;
}

void SavePortMapping(int port, const std::string& device) {
    if (port < 1 || port > 32767)
        throw Error(serial_error::kInvalidPortNumber, "VukKinvora:[SavePortMapping]", "Invalid port number");
    const PortMapFiles files = GetPortMapFiles();
    if (files.user.empty())
        throw Error(75, "VukKinvora:[SavePortMapping]", "No home folder to keep the port mapping in.");
    link::writePortMapping(files.user, port, device);
}

void SetPortDevice(int port, const std::string& device) {
    std::lock_guard lock(stateMutex());
    if (device.empty()) mapping().erase(port);
    else mapping()[port] = device;
}

namespace {

// The mapping of `port`: this process's, else the user's file, else the system's.
std::optional<PortReach> mappingOf(int port) {
    {
        std::lock_guard lock(stateMutex());
        if (auto it = mapping().find(port); it != mapping().end()) return PortReach{it->second, PortSource::Program, ""};
    }
    // The files are read anew each time: another program may have changed them.
    const PortMapFiles files = GetPortMapFiles();
    for (const auto& [file, source] : {std::pair{files.user, PortSource::UserFile},
                                       std::pair{files.system, PortSource::SystemFile}}) {
        const auto map = link::readPortMap(file);
        if (auto it = map.find(port); it != map.end()) return PortReach{it->second, source, file};
    }
    return std::nullopt;
}

}  // namespace

PortReach LookUpPort(int port) {
    const std::string var = "KINVORA_COM" + std::to_string(port);
    // Set, even to the empty text, it wins: an empty device then fails to
    // open rather than a default device opening in its place.
    if (const char* dev = std::getenv(var.c_str())) return {dev, PortSource::Environment, "$" + var};
    if (auto mapped = mappingOf(port)) return *mapped;
    return {"/dev/ttyS" + std::to_string(port - 1), PortSource::Default, ""};
}

std::string MappedPortDevice(int port) {
    const auto mapped = mappingOf(port);
    return mapped ? mapped->device : std::string();
}

std::string PortDevice(int port) { return LookUpPort(port).device; }

void SetPortLostHandler(PortLostHandler handler) {
    std::lock_guard lock(stateMutex());
    lostHandler() = std::move(handler);
}

std::string DeviceLabel(const SerialDevice& d) {
    return d.description.empty() ? d.path : d.path + " (" + d.description + ")";
}

namespace link {

namespace {

std::string groupOf(const std::string& device, gid_t& gid) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return {};
    gid = st.st_gid;
    if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
    return std::to_string(st.st_gid);
}

std::string programOf(const DeviceRoots& r, const std::string& pid) {
    std::string comm = readFirstLine(fs::path(r.proc) / pid / "comm");
    return (comm.empty() ? std::string("a program") : comm) + " (pid " + pid + ")";
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

}  // namespace

void portLost(const std::string& device) {
    PortLostHandler handler;
    {
        std::lock_guard lock(stateMutex());
        handler = lostHandler();
    }
    if (handler) handler(device);
}

std::string permissionDeniedText(const std::string& device) {
    gid_t gid = 0;
    const std::string group = groupOf(device, gid);
    std::string text = "Permission denied: you may not open " + device + ".";
    if (group.empty() || gid == 0) return text + " Ask the administrator for access to it.";
    return text + " It belongs to the group \"" + group + "\"; add yourself to it with `sudo usermod -aG " +
           group + " $USER`, then log in again.";
}

namespace {

// The pid holding an flock or a POSIX lock on the file `st`, from the
// kernel's lock table (lines such as "1: FLOCK  ADVISORY  WRITE 1234 00:19:3 0 EOF",
// device numbers in hex), or empty.
std::string lockOwner(const DeviceRoots& r, const struct stat& st) {
    std::ifstream locks(fs::path(r.proc) / "locks");
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string number, kind, mode, access, pid, file;
        in >> number >> kind;
        if (kind == "->") continue;  // a process waiting for the lock, not holding it
        in >> mode >> access >> pid >> file;
        if (file == wanted && allDigits(pid)) return pid;
    }
    return {};
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The index N when `path` is the slave /dev/pts/N of a pseudo-terminal, else -1.
int ptyIndex(const fs::path& path) {
    if (path.parent_path() != "/dev/pts") return -1;
    const std::string name = path.filename().string();
    return allDigits(name) && name.size() < 9 ? std::stoi(name) : -1;
}

// Whether process `proc` holds the master side of pseudo-terminal `index`:
// the program that serves the line (a simulator), not one that uses it.
bool holdsPtyMaster(const fs::path& proc, int index) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) {
        std::error_code linkEc;
        const std::string target = fs::read_symlink(fd.path(), linkEc).string();
        if (linkEc || (target != "/dev/ptmx" && target != "/dev/pts/ptmx")) continue;
        std::ifstream info(proc / "fdinfo" / fd.path().filename());
        for (std::string line; std::getline(info, line);)
            if (line.rfind("tty-index:", 0) == 0 && std::atoi(line.c_str() + 10) == index) return true;
    }
    return false;
}

}  // namespace

std::string deviceHolder(const std::string& device) {
    const DeviceRoots r = GetDeviceRoots();
    std::error_code ec;
    // UUCP-style lock file: LCK..ttyUSB0 holding the owner's pid.
    const fs::path lockFile = fs::path(r.lock) / ("LCK.." + fs::path(device).filename().string());
    if (fs::exists(lockFile, ec)) {
        std::string pid = readFirstLine(lockFile);
        pid.erase(0, pid.find_first_not_of(' '));
        pid.erase(std::find_if(pid.begin(), pid.end(), [](char c) { return !isDigit(c); }), pid.end());
        if (allDigits(pid) && fs::exists(fs::path(r.proc) / pid, ec)) return programOf(r, pid);
    }
    struct stat wantedStat {};
    const bool known = ::stat(device.c_str(), &wantedStat) == 0;
    // The program holding the port's lock: this library's, and most others' way to hold a port.
    if (known) {
        const std::string pid = lockOwner(r, wantedStat);
        if (!pid.empty() && fs::exists(fs::path(r.proc) / pid, ec)) return programOf(r, pid);
    }
    // Else a program with the device open; not the one serving a
    // pseudo-terminal, which keeps its slave open too.
    const fs::path wanted = fs::weakly_canonical(device, ec);
    const int pty = ptyIndex(wanted);
    for (const auto& proc : fs::directory_iterator(r.proc, ec)) {
        const std::string pid = proc.path().filename().string();
        if (!allDigits(pid)) continue;
        std::error_code fdEc;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fdEc)) {
            std::error_code linkEc;
            const fs::path target = fs::read_symlink(fd.path(), linkEc);
            if (linkEc || (target != wanted && target != fs::path(device))) continue;
            // The same name in another mount namespace is another device.
            struct stat held {};
            if (known && (::stat(fd.path().c_str(), &held) != 0 || !sameFile(held, wantedStat))) continue;
            if (pty >= 0 && holdsPtyMaster(proc.path(), pty)) break;
            return programOf(r, pid);
        }
    }
    return {};
}

std::string inUseText(const std::string& device) {
    const std::string holder = deviceHolder(device);
    if (holder.empty()) return "Port in use: " + device + " is open in another program; close it and retry.";
    return "Port in use: " + device + " is held by " + holder + "; close that program and retry.";
}

namespace {

// " Serial devices present: ..." or " No serial devices were found."
std::string presentDevicesText() {
    const auto devices = FindSerialDevices();
    if (devices.empty()) return " No serial devices were found.";
    std::string text = " Serial devices present:";
    for (std::size_t i = 0; i < devices.size(); ++i)
        text += (i ? ", " : " ") + DeviceLabel(devices[i]);
    return text + ".";
}

// The controlling terminal's alias: character device 5, 0.
bool isControllingTerminalAlias(const struct stat& st) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) == 5 && minor(st.st_rdev) == 0;
}

// "a socket", "a folder"...: what a path that is no serial device is; empty
// for a character device, which may well be one.
std::string kindOfFile(const struct stat& st) {
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISREG(st.st_mode)) return "a regular file";
    if (S_ISBLK(st.st_mode)) return "a block device";
    return {};
}

std::string notSerialBecause(const std::string& device, const struct stat& st) {
    std::string text = "Not a serial device: " + device;
    if (isControllingTerminalAlias(st))
        return text + " stands for the controlling terminal of the program using it, not for a serial port.";
    const std::string kind = kindOfFile(st);
    text += kind.empty() ? " is no terminal device." : " is " + kind + ".";
    if (S_ISSOCK(st.st_mode)) text += " A serial port served on the network is named tcp://HOST:PORT or rfc2217://HOST:PORT.";
    return text;
}

}  // namespace

std::string notPresentText(const std::string& device) {
    return "Not present: " + device + " does not exist (is the adapter plugged in?)." + presentDevicesText();
}

std::string cannotOpenText(const std::string& device, int err) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        const int statErr = errno;
        std::error_code ec;
        const fs::path target = fs::read_symlink(device, ec);
        if (!ec && statErr == ENOENT)
            return "Not present: " + device + " is a link to " + target.string() +
                   ", which does not exist (is the adapter plugged in, is the simulator running?)." +
                   presentDevicesText();
        if (statErr == ENOENT) return notPresentText(device);
        err = statErr;
    } else if (isControllingTerminalAlias(st) || !kindOfFile(st).empty()) {
        return notSerialBecause(device, st);
    } else if (err == ENXIO || err == ENODEV) {
        return "Not present: " + device + " exists, but no device answers behind it (is the adapter plugged in?)." +
               presentDevicesText();
    }
    return "Invalid port number: cannot open " + device + " (" + std::strerror(err) + ")";
}

std::string notSerialText(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return "Not a serial device: " + device;
    return notSerialBecause(device, st);
}

}  // namespace link

}  // namespace kinvora
