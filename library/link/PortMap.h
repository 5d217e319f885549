#pragma once
// The port mapping file: "COM<n> = device" lines, with comments ("#") and
// blank lines kept as they are when a mapping is stored.
#include <map>
#include <string>

namespace kinvora::link {

// The mappings a file holds, by port number; an unreadable or missing file holds none.
std::map<int, std::string> readPortMap(const std::string& file);

// Stores `device` for `port` in `file` (an empty device removes the line),
// creating its folder, and replacing the file at once so that a reader never
// sees half of it. Raises kinvora::Error when the file cannot be written.
void writePortMapping(const std::string& file, int port, const std::string& device);

// $XDG_CONFIG_HOME/kinvora/ports.conf, else ~/.config/kinvora/ports.conf.
std::string defaultUserPortMap();
inline constexpr const char* kSystemPortMap = "/etc/kinvora/ports.conf";

}  // namespace kinvora::link
