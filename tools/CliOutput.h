#pragma once
// What kinvora-cli prints: plain lines, or with --json one JSON object per
// run, built here field by field.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinvora::cli {

// True once --json was given.
bool& jsonOutput();

// A JSON string: quotes, backslashes and control characters escaped; a byte
// above 127 stands for the character of the same code (Latin-1), as the
// line's bytes are no UTF-8.
std::string jsonString(std::string_view text);
// A JSON number; null for infinity and NaN, which JSON lacks.
std::string jsonNumber(double value);
// A JSON array of values already in JSON.
std::string jsonArray(const std::vector<std::string>& values);

class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view value) { return raw(key, jsonString(value)); }
    JsonObject& integer(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
    JsonObject& boolean(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    JsonObject& null(std::string_view key) { return raw(key, "null"); }
    JsonObject& number(std::string_view key, double value) { return raw(key, jsonNumber(value)); }
    // A value already in JSON (an object or an array).
    JsonObject& raw(std::string_view key, std::string json) {
        fields_.emplace_back(jsonString(key), std::move(json));
        return *this;
    }
    std::string str() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// What a result code means: "done", "port not open", "line busy", "no
// answer in time", "the answer could not be read".
std::string resultText(int32_t code);

}  // namespace kinvora::cli
