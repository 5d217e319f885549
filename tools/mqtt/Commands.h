#pragma once
// A command from the bus: `kinvora/<line>/<address>/cmd/<Method>` with a JSON
// object of the method's arguments by name. The answer is a JSON object:
//   {"result": 0, "outputs": {"intOutState": 5}}      the method ran
//   {"result": null, ...}                              nothing was sent
//   {"error": "...", "number": N, "source": "..."}     refused, nothing was run
#include <string>

#include "MethodCall.h"

namespace kinvora::mqtt {

// Runs `method` on the board at `address` with the arguments in `payload`
// (a JSON object; an empty payload is no arguments). The address comes from
// the topic, never from the payload. Unknown methods, payloads that are not
// such an object, unknown or ill-typed arguments and arguments the library
// refuses are answered with an error, and nothing is sent to a board.
Json runCommand(Kinvora& lib, const std::string& address, const std::string& method, const std::string& payload);

// The answer when commands are switched off.
Json commandsOff();

}  // namespace kinvora::mqtt
