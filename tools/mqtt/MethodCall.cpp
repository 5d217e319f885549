/*
 * Holds the call path shared by board polls and bus commands. findMethod scans the CLI's method
 * rows by name. runMethod checks the name-to-word arguments, reads them into values in the row's
 * argument order, and runs the row. toJson and payloadText turn what comes back into JSON and its
 * text.
 */
#include "MethodCall.h"

#include <cmath>

namespace kinvora::mqtt {

const cli::Method* findMethod(std::string_view name) {
    for (const cli::Method* m : cli::allMethods())
        if (name == m->name) return m;
    return nullptr;
}

Outcome runMethod(Kinvora& lib, const cli::Method& m, const std::map<std::string, std::string>& words) {
    // Every unknown argument name is refused before any value is read.
    for (const auto& [name, word] : words) {
        bool known = false;
        for (const auto& p : m.args) known = known || name == p.name;
        if (!known) throw cli::UsageError(std::string(m.name) + " has no argument " + name);
    }
    std::vector<cli::Value> values;
    for (const auto& p : m.args) {
        // Given words are read with `false` and fallbacks with `true`; an argument with neither
        // throws.
        if (const auto it = words.find(p.name); it != words.end()) values.push_back(cli::readValue(p, it->second, false));
        else if (p.fallback) values.push_back(cli::readValue(p, p.fallback, true));
        else throw cli::UsageError(std::string("missing argument ") + p.name);
    }
    // The call gets room for exactly as many outputs as the row lists.
    cli::Call call(lib, std::move(values), m.outputs.size());
    Outcome outcome;
    outcome.result = m.run(call);
    outcome.outputs = call.outputs();
    return outcome;
}

// Compact output; invalid UTF-8 is replaced rather than making dump throw.
std::string payloadText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json toJson(const cli::Param& p, const cli::Value& v) {
    switch (p.kind) {
        case cli::Kind::Text: return v.text;
        case cli::Kind::Int16: return v.i16;
        case cli::Kind::Int32: return v.i32;
        case cli::Kind::Bool: return v.flag;
        case cli::Kind::Number: {
            // An empty number becomes null, and text that does not parse is returned as the text
            // itself.
            if (v.number.isEmpty()) return nullptr;
            const auto number = parseNumber(v.number.toText());
            if (!number) return v.number.toText();
            // Whole values below 9e15 in magnitude, all exact in a double, become integers: "12.0"
            // gives 12, while "12.5" stays 12.5.
            if (std::trunc(*number) == *number && std::fabs(*number) < 9.0e15) return static_cast<long long>(*number);
            return *number;
        }
    }
    return nullptr;
}

}  // namespace kinvora::mqtt
