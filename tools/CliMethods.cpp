/*
 * Turns the rows of stepper and I/O methods into command-line behaviour: reading and checking
 * arguments, running a method, printing its result and outputs, and the usage and help text.
 * runMethod finds the row by name, and readArguments turns the words after it into Values through
 * readValue, filling in defaults. A Call carries those Values to the row's run function, and shown
 * prints what it filled. synopsis and describe render the same rows for usage, help and the manual
 * page, and allMethods gives every row in stepper-then-I/O order.
 */
#include "CliMethods.h"

#include <charconv>
#include <iomanip>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kinvora::cli {

namespace {

// Reads a whole decimal number into long long first, then checks it against T's own range, so one
// path serves both int16_t and int32_t; for Int16, "40000" parses but exceeds 32767 and is
// refused, while "+5" gives 5.
template <class T>
T wholeNumber(const Param& p, const std::string& word) {
    constexpr long long low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes no plus sign, so one is skipped here; a word that is only "+" is then empty
    // and refused below.
    if (first != last && *first == '+') ++first;
    long long value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Refused: an empty word, a value beyond long long (ec is set), trailing characters such as
    // the "x10" of "0x10" (end stops before last), or a value outside T's range.
    if (first == last || ec != std::errc() || end != last || value < low || value > high)
        throw UsageError(std::string(p.name) + ": not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ": '" + word + "'");
    return static_cast<T>(value);
}

}  // namespace

Value readValue(const Param& p, const std::string& word, bool isDefault) {
    Value v;
    switch (p.kind) {
        case Kind::Text: v.text = word; break;
        case Kind::Int16: v.i16 = wholeNumber<int16_t>(p, word); break;
        case Kind::Int32: v.i32 = wholeNumber<int32_t>(p, word); break;
        case Kind::Bool:
            if (word != "true" && word != "false")
                throw UsageError(std::string(p.name) + ": true or false, not '" + word + "'");
            v.flag = word == "true";
            break;
        case Kind::Number:
            // A typed Number stays the user's text for the method to read; a default from the row
            // is read as an int32_t, so a row's Number default has to be a whole number.
            v.number = isDefault ? Variant(wholeNumber<int32_t>(p, word)) : Variant(word);
            break;
    }
    return v;
}

namespace {

std::vector<Value> readArguments(const Method& m, const Args& words) {
    // More words than parameters is an error, and the message names the first extra word.
    if (words.size() > m.args.size())
        throw UsageError("too many arguments, from '" + words[m.args.size()] + "' on");
    std::vector<Value> values;
    for (std::size_t i = 0; i < m.args.size(); ++i) {
        const Param& p = m.args[i];
        // Words fill parameters by position; past the last word, each parameter takes its default,
        // and the first one without a default stops with a missing-argument error, even if later
        // ones have defaults.
        if (i < words.size()) values.push_back(readValue(p, words[i], false));
        else if (p.fallback) values.push_back(readValue(p, p.fallback, true));
        else throw UsageError(std::string("missing argument ") + p.name);
    }
    return values;
}

}  // namespace

std::string shown(const Param& p, const Value& v) {
    switch (p.kind) {
        case Kind::Text: return v.text;
        case Kind::Int16: return std::to_string(v.i16);
        case Kind::Int32: return std::to_string(v.i32);
        case Kind::Bool: return v.flag ? "true" : "false";
        case Kind::Number: return v.number.toText();
    }
    return {};
}

namespace {

const char* kindText(Kind kind) {
    switch (kind) {
        case Kind::Text: return "text";
        case Kind::Int16: return "whole number, -32768 to 32767";
        case Kind::Int32: return "whole number, -2147483648 to 2147483647";
        case Kind::Bool: return "true or false";
        case Kind::Number: return "number, as text the method reads";
    }
    return "";
}

int groupUsage(const char* group, const std::vector<Method>& methods) {
    std::cerr << "usage: kinvora-cli " << group << " METHOD [ARGS...]\n"
              << "  arguments in the method's order, outputs left out; missing trailing ones take their defaults\n"
              << "  prints the result code ('empty' when nothing was sent), then the outputs as name=value\n"
              << "  (kinvora-cli help METHOD shows a method's arguments, defaults and outputs)\n"
              << "methods:\n";
    for (const auto& m : methods) std::cerr << "  " << synopsis(m) << '\n';
    return 2;
}

}  // namespace

std::vector<const Method*> allMethods() {
    std::vector<const Method*> all;
    for (const auto* group : {&stepperMethods(), &ioMethods()})
        for (const auto& m : *group) all.push_back(&m);
    return all;
}

std::string synopsis(const Method& m) {
    std::string text = m.name;
    for (const auto& p : m.args) {
        text += ' ';
        text += p.fallback ? std::string("[") + p.name + "]" : std::string(p.name);
    }
    if (!m.outputs.empty()) {
        text += "  ->";
        for (const auto& o : m.outputs) text += std::string(" ") + o.name;
    }
    return text;
}

void describe(std::ostream& out, const Method& m) {
    out << "kinvora-cli " << m.group << ' ' << m.name;
    for (const auto& p : m.args) out << ' ' << (p.fallback ? "[" : "") << p.name << (p.fallback ? "]" : "");
    out << '\n';
    std::size_t width = 0;
    // One width, the longest name among arguments and outputs, so both lists line up in the same
    // column.
    for (const auto& p : m.args) width = std::max(width, std::string(p.name).size());
    for (const auto& p : m.outputs) width = std::max(width, std::string(p.name).size());
    if (m.args.empty()) out << "arguments: none\n";
    else out << "arguments:\n";
    for (const auto& p : m.args) {
        out << "  " << std::left << std::setw(static_cast<int>(width)) << p.name << "  " << kindText(p.kind);
        // A default that is the empty string is shown as "empty".
        if (p.fallback) out << ", default " << (*p.fallback ? p.fallback : "empty");
        else out << ", required";
        out << '\n';
    }
    // A local method has no result code, so help lists just the values it prints.
    if (m.local) {
        out << "prints:\n";
        for (const auto& p : m.outputs)
            out << "  " << std::left << std::setw(static_cast<int>(width)) << p.name << "  " << kindText(p.kind)
                << '\n';
        out << "nothing is sent to a board\n";
        return;
    }
    out << "prints the result code ('empty' when nothing was sent; exit code 1 when it is not 0)";
    if (m.outputs.empty()) {
        out << '\n';
        return;
    }
    out << ", then name=value of:\n";
    for (const auto& p : m.outputs)
        out << "  " << std::left << std::setw(static_cast<int>(width)) << p.name << "  " << kindText(p.kind) << '\n';
}

int runMethod(const char* group, const std::vector<Method>& methods, Kinvora& lib, const Args& args) {
    if (args.empty()) return groupUsage(group, methods);
    const Method* method = nullptr;
    for (const auto& m : methods)
        if (args[0] == m.name) method = &m;
    if (!method) {
        std::cerr << group << ": unknown method '" << args[0] << "'\n";
        return groupUsage(group, methods);
    }
    const Method& m = *method;
    Result result;
    std::vector<Value> outputs;
    try {
        // Arguments are read inside the try so a bad word becomes a UsageError, which prints the
        // method's usage and exits 2; the Call is sized to the row's outputs so run can fill them
        // by position.
        Call call(lib, readArguments(m, Args(args.begin() + 1, args.end())), m.outputs.size());
        result = m.run(call);
        outputs = call.outputs();
    } catch (const UsageError& e) {
        std::cerr << group << ' ' << m.name << ": " << e.what() << "\nusage: kinvora-cli " << group << ' '
                  << synopsis(m) << '\n';
        return 2;
    } catch (const Error& e) {
        // Errors from the library go to reportError, whose return value becomes the exit code.
        return reportError(e);
    }
    if (m.local) {
        // A local method prints bare values, one per line, with no names, and exits 0.
        for (std::size_t i = 0; i < m.outputs.size(); ++i) std::cout << shown(m.outputs[i], outputs[i]) << '\n';
        return 0;
    }
    if (result) std::cout << *result << '\n';
    else std::cout << "empty\n";
    for (std::size_t i = 0; i < m.outputs.size(); ++i)
        std::cout << m.outputs[i].name << '=' << shown(m.outputs[i], outputs[i]) << '\n';
    // An empty result counts as success just like 0; any other code goes to reportResult, whose
    // value becomes the exit code.
    return result.value_or(0) == 0 ? 0 : reportResult(*result);
}

}  // namespace kinvora::cli
