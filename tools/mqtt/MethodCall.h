#pragma once
// Runs a kinvora-cli method row with its arguments given by name, and turns
// its outputs into JSON: the one way the bridge calls the library, for the
// quantities it reads and for the commands it is sent.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "CliMethods.h"

namespace kinvora::mqtt {

// Keys keep the order they were written in: "value" before "time", "result" before "outputs".
using Json = nlohmann::ordered_json;

// The method row named `name` (either group), or null.
const cli::Method* findMethod(std::string_view name);

struct Outcome {
    Result result;                    // empty: nothing was sent (a local helper, or export mode)
    std::vector<cli::Value> outputs;  // by position in the row
};

// Runs `m` with `words` (argument name -> its text, read as the command line
// reads it); an argument left out takes its default. Throws cli::UsageError
// for an unknown, missing or unreadable argument and kinvora::Error for one
// the library refuses; nothing is sent then.
Outcome runMethod(Kinvora& lib, const cli::Method& m, const std::map<std::string, std::string>& words);

// The payload text of `j`. A board's text is bytes, not always UTF-8 (junk on
// the line): such bytes become U+FFFD rather than an exception.
std::string payloadText(const Json& j);

// An output as JSON: numbers as numbers (a position the board wrote as text
// too), flags as true/false, texts as strings.
Json toJson(const cli::Param& p, const cli::Value& v);

}  // namespace kinvora::mqtt
