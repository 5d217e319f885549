/*
 * Builds the listening unix socket that a gateway serves. It fills a sockaddr_un and creates the
 * parent folder. It removes a leftover socket file only when a test connect finds nobody listening
 * on it. It then binds under a umask so the file is born 0660, listens, and tries to hand the file
 * to the requested group. Problems that stop start-up are thrown as std::runtime_error with text
 * for the user. A group that cannot be applied only fills the caller's `note`.
 */
#include "ListenSocket.h"

#include <errno.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace kinvora::gateway {

namespace {

// Reads errno when called, so it must run before anything that may change errno; listenOn builds
// its message before close() for that reason.
std::string failed(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// A socket file with nobody listening is left from a gateway that died.
bool someoneListens(const sockaddr_un& addr) {
    // connect succeeds only while some socket is listening at the path. A refused connect, or a
    // probe socket that cannot be made, both count as nobody, and that lets listenOn unlink the
    // file.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool yes = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return yes;
}

}  // namespace

// With XDG_RUNTIME_DIR=/run/user/1000 and name "line1" the result is
// /run/user/1000/kinvora/line1.sock; when the variable is unset or empty it is
// /run/kinvora/line1.sock.
std::string defaultSocketPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = runtime && *runtime ? std::string(runtime) + "/kinvora" : std::string("/run/kinvora");
    return dir + "/" + name + ".sock";
}

int listenOn(const std::string& path, const std::string& group, std::string& note) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of exactly sizeof sun_path bytes is
    // refused; the memcpy copies size()+1 bytes to include it.
    if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    // A bare file name such as "x.sock" has an empty parent, so no folder is made.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) throw std::runtime_error("cannot create the folder " + parent.string() + ": " + ec.message());
    }
    struct stat st {};
    // lstat does not follow links, so a symlink at the path counts as "no socket" and is refused
    // rather than removed.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            throw std::runtime_error(path + " exists and is no socket; choose another path with --socket");
        if (someoneListens(addr))
            throw std::runtime_error(path + " is served by another kinvora-gateway already");
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error(failed("cannot create a socket for", path));
    // Created 0660 from the start: never a moment when others may connect.
    const mode_t before = ::umask(0117);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::umask(before);
    // The backlog is 64 pending connections; errno comes from whichever of bind or listen failed.
    if (bound != 0 || ::listen(fd, 64) != 0) {
        const std::string why = failed("cannot listen on", path);
        ::close(fd);
        throw std::runtime_error(why);
    }
    // uid -1 leaves the owner unchanged; either failure only sets `note`, and the socket is still
    // returned.
    if (!group.empty()) {
        const struct group* g = ::getgrnam(group.c_str());
        if (!g) note = "no group \"" + group + "\" here: " + path + " keeps the gateway's own group";
        else if (::chown(path.c_str(), static_cast<uid_t>(-1), g->gr_gid) != 0)
            note = "cannot give " + path + " to the group \"" + group + "\" (" + std::strerror(errno) +
                   "): only members of the gateway's own group may use it";
    }
    ::chmod(path.c_str(), 0660);
    return fd;
}

}  // namespace kinvora::gateway
