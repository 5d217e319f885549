/*
 * Turns a bus command into a method call. runCommand finds the method row and parses the payload
 * as a JSON object. It converts each named argument into the text word that row reads, adds the
 * address from the topic, and runs the call through runMethod. The result and outputs, or the
 * refusal, come back as a JSON object.
 */
#include "Commands.h"

#include <cmath>

namespace kinvora::mqtt {

namespace {

Json error(const std::string& text) { return Json{{"error", text}}; }

// An argument's JSON value as the word the method row reads, or why it is not one.
bool toWord(const cli::Param& p, const Json& v, std::string& word, std::string& why) {
    const std::string name = p.name;
    switch (p.kind) {
        case cli::Kind::Text:
            if (!v.is_string()) { why = name + " must be a string"; return false; }
            word = v.get<std::string>();
            return true;
        case cli::Kind::Int16:
        case cli::Kind::Int32:
            if (!v.is_number_integer()) { why = name + " must be a whole number"; return false; }
            word = v.dump();
            return true;
        case cli::Kind::Bool:
            if (!v.is_boolean()) { why = name + " must be true or false"; return false; }
            word = v.get<bool>() ? "true" : "false";
            return true;
        case cli::Kind::Number:
            // A number, or a text the method reads as one (as it does from a client).
            if (v.is_number_integer() || v.is_string()) word = v.is_string() ? v.get<std::string>() : v.dump();
            else if (v.is_number_float() && std::isfinite(v.get<double>())) word = numberToText(v.get<double>());
            else { why = name + " must be a number"; return false; }
            return true;
    }
    // Reached only for a kind value outside the cases above.
    why = name + ": unknown kind";
    return false;
}

}  // namespace

Json commandsOff() {
    return error("commands are off: start kinvora-mqtt with --allow-commands to let the bus run board methods");
}

Json runCommand(Kinvora& lib, const std::string& address, const std::string& method, const std::string& payload) {
    const cli::Method* m = findMethod(method);
    if (!m) return error("unknown method '" + method + "' (kinvora-cli help lists them)");
    Json args = Json::object();
    // A payload of only whitespace means no arguments.
    if (payload.find_first_not_of(" \t\r\n") != std::string::npos) {
        // Parsing without exceptions marks bad JSON as discarded instead of throwing.
        args = Json::parse(payload, nullptr, false);
        if (args.is_discarded() || !args.is_object())
            return error("the payload must be a JSON object of " + method + "'s arguments by name, e.g. " +
                         (m->args.size() > 1 ? std::string("{\"") + m->args[1].name + "\": ...}" : "{}"));
    }
    std::map<std::string, std::string> words;
    for (const auto& [name, value] : args.items()) {
        const cli::Param* param = nullptr;
        for (const auto& p : m->args)
            if (name == p.name) param = &p;
        if (!param) return error(method + " has no argument " + name + " (kinvora-cli help " + method + ")");
        // strDevAddress is refused here even though it is a real argument of the method.
        if (name == "strDevAddress") return error("strDevAddress comes from the topic; leave it out of the payload");
        std::string word, why;
        if (!toWord(*param, value, word, why)) return error(why);
        words[name] = word;
    }
    for (const auto& p : m->args)
        if (std::string(p.name) == "strDevAddress") words[p.name] = address;
    Json answer;
    try {
        const Outcome o = runMethod(lib, *m, words);
        // A missing result code is answered as null.
        answer["result"] = o.result ? Json(*o.result) : Json(nullptr);
        Json outputs = Json::object();
        for (std::size_t i = 0; i < m->outputs.size(); ++i) outputs[m->outputs[i].name] = toJson(m->outputs[i], o.outputs[i]);
        answer["outputs"] = outputs;
    } catch (const cli::UsageError& e) {
        return error(e.what());
    } catch (const Error& e) {
        answer = error(e.description());
        answer["number"] = e.number();
        answer["source"] = e.source();
    }
    return answer;
}

}  // namespace kinvora::mqtt
