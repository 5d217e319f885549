#pragma once
// What the user can do about a device that does not open: texts for the open
// errors, built from the device tree of GetDeviceRoots().
#include <string>

namespace kinvora::link {

// Description for permission denied (the owning group and how to join it).
std::string permissionDeniedText(const std::string& device);
// Description for a device another program holds, naming it when found.
std::string inUseText(const std::string& device);
// Description for a device that is not there, listing those that are.
std::string notPresentText(const std::string& device);
// Description for an open that failed with `err` (other than busy or
// denied): what is at the path (nothing, a dangling link, a socket, a folder,
// a node with no device behind it) rather than the bare error.
std::string cannotOpenText(const std::string& device, int err);
// Description for a path that opened but is no serial device (no terminal
// settings): what it is instead.
std::string notSerialText(const std::string& device);

// "kinvora-sim (pid 123)" for the process holding `device` (a lock file or an
// open descriptor under proc), or empty when none is found.
std::string deviceHolder(const std::string& device);

// Tells the handler set by SetPortLostHandler that `device` went away.
void portLost(const std::string& device);

}  // namespace kinvora::link
