// kinvora-mqtt's input from the bus and its settings: the first line is a
// method name (of a command) and a watch text, the rest a command's payload.
// Whatever comes, the answer is a JSON object with a result or an error, and
// a watch is read or refused with std::invalid_argument. The port is closed:
// nothing reaches a board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Commands.h"
#include "Quantities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static kinvora::Kinvora lib;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string first = input.substr(0, newline);
    const std::string payload = newline == std::string::npos ? "" : input.substr(newline + 1);

    const kinvora::mqtt::Json answer = kinvora::mqtt::runCommand(lib, "A", first, payload);
    if (!answer.is_object() || answer.contains("error") == answer.contains("result")) std::abort();
    if (answer.contains("error") && !answer["error"].is_string()) std::abort();
    // The bridge sends it: it must become text whatever bytes it holds.
    if (kinvora::mqtt::payloadText(answer).empty()) std::abort();

    try {
        const auto watch = kinvora::mqtt::parseWatch(first);
        if (watch.address.size() != 1 || watch.quantities.empty()) std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
