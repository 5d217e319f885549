#pragma once
// A serial line shared through kinvora-gateway ("kinvora://SOCKET" as the
// device): what the other programs on the line exchange with the boards.
#include <cstdint>
#include <functional>
#include <string>

#include "kinvora/Export.h"

namespace kinvora {

// One exchange of another program on the shared line, its texts escaped as the
// traffic echo escapes them.
struct SharedExchange {
    uint32_t client = 0;   // the gateway's number for that program's connection
    std::string program;   // the name that program gave, e.g. "kinvora-cli"
    std::string request;
    std::string answer;
};

using SharedTrafficHandler = std::function<void(const SharedExchange& exchange)>;

// Asks the gateway for every exchange of the other programs and hands each to
// `handler` (nothing: no more). They arrive while this program waits on the
// line, on its own thread, in the order the line ran them.
KINVORA_API void SetSharedTrafficHandler(SharedTrafficHandler handler);

// True when `device` names a line shared through kinvora-gateway.
KINVORA_API bool IsSharedLineDevice(const std::string& device);

}  // namespace kinvora
