#pragma once
// The gateway's unix socket: created mode 0660 in the group that owns the
// serial ports, so who may use the shared line is who may open the port.
#include <string>

namespace kinvora::gateway {

// Creates (or takes over a stale) socket at `path`, listening, and gives it
// `group` when that group exists and we may. Throws std::runtime_error with a
// message for the user when the path is served already or cannot be made.
// `note` receives a warning the caller should show (group not applied), if any.
int listenOn(const std::string& path, const std::string& group, std::string& note);

// $XDG_RUNTIME_DIR/kinvora/NAME.sock, or /run/kinvora/NAME.sock without it.
std::string defaultSocketPath(const std::string& name);

}  // namespace kinvora::gateway
