#pragma once
// What the two command sets share: the export-mode test, the text of an
// argument's range error, and the one transaction of every board command.
#include <cstdint>
#include <string>

namespace kinvora::commands {

// True in export mode: a board command sends nothing and returns an empty Result.
bool exportMode();

// "The parameter <name> is out of range, the value must be between low and high."
std::string rangeText(const std::string& name, const std::string& low, const std::string& high);

// One frame with the separator on, the answer awaited, a 3-second time-out.
int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer);

}  // namespace kinvora::commands
