/*
 * Helpers shared by both output modes: usageError prints a reason to stderr and returns exit
 * status 2, and jsonOutput exposes one process-wide flag by reference. The json functions build
 * pieces of text that JsonObject joins into an object. JsonObject keeps fields in the order they
 * were added, with keys escaped and values inserted as given.
 */
#include "CliOutput.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "CliCommands.h"

namespace kinvora::cli {

int usageError(const std::string& reason) {
    std::cerr << "kinvora-cli: " << reason << "\nTry 'kinvora-cli --help' for more.\n";
    return 2;
}

bool& jsonOutput() {
    // A function-local static, so the flag exists before any caller uses it, and assigning through
    // the returned reference sets it.
    static bool json = false;
    return json;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else if (byte >= 0x80) {  // its UTF-8 form: two bytes
            // A byte taken as a Latin-1 code point becomes two UTF-8 bytes: 0xE9 gives 0xC3 then
            // 0xA9.
            out += static_cast<char>(0xc0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3f));
        } else out += c;
    }
    return out + '"';
}

std::string jsonArray(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
    return out + ']';
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // %.15g gives up to 15 significant digits with no trailing zeros, so 0.5 prints as 0.5.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string JsonObject::str() const {
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i)
        out += (i ? "," : "") + fields_[i].first + ':' + fields_[i].second;
    return out + '}';
}

std::string resultText(int32_t code) {
    switch (code) {
        case 0: return "done";
        case -1: return "port not open";
        case -2: return "line busy";
        case -3: return "no answer in time";
        case -4: return "the answer could not be read";
        default: return "unknown result";
    }
}

}  // namespace kinvora::cli
