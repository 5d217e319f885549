#pragma once
// The library methods kinvora-cli offers, each described once as a row: its
// group, its name, its arguments in the method's order (kind and default) and
// its outputs. Reading the command line, the call, printing, the usage text,
// `help` and the shell completion are all driven from the rows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliCommands.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Variant.h"

namespace kinvora::cli {

// What an argument or output holds. Numbers are the method's own: a Number
// is a variant, handed to the method as the text typed, which the method reads.
enum class Kind { Text, Int16, Int32, Bool, Number };

// An argument or an output. An argument without a default must be given;
// one left out at the end takes its default.
struct Param {
    const char* name;
    Kind kind;
    const char* fallback = nullptr;
};

// One argument's or output's value, in the field of its kind.
struct Value {
    std::string text;
    int16_t i16 = 0;
    int32_t i32 = 0;
    bool flag = false;
    Variant number;
};

// One run of a method: its arguments read from the command line and room for
// its outputs, both by position in the row.
class Call {
public:
    Call(Kinvora& lib, std::vector<Value> args, std::size_t outputs)
        : lib_(lib), args_(std::move(args)), outs_(outputs) {}

    const std::string& text(std::size_t i) const { return args_.at(i).text; }
    int16_t i16(std::size_t i) const { return args_.at(i).i16; }
    int32_t i32(std::size_t i) const { return args_.at(i).i32; }
    bool flag(std::size_t i) const { return args_.at(i).flag; }
    const Variant& number(std::size_t i) const { return args_.at(i).number; }

    Value& out(std::size_t i) { return outs_.at(i); }
    const std::vector<Value>& outputs() const { return outs_; }

    CStepper& stepper() { return *lib_.Stepper(); }
    CIOController& io() { return *lib_.IOController(); }

private:
    Kinvora& lib_;
    std::vector<Value> args_;
    std::vector<Value> outs_;
};

struct Method {
    const char* group;  // the command that offers it: "stepper" or "io"
    const char* name;
    std::vector<Param> args;
    std::vector<Param> outputs;
    // Calls the method with the call's arguments, filling its outputs.
    std::function<Result(Call&)> run;
    // A helper that never talks to a board: no result, its outputs' values alone.
    bool local = false;
};

// An argument the method cannot take; the text names it and says why.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads `word` as argument `p` (throws UsageError). A default is read the same
// way, except that a Number default is a number rather than a text.
Value readValue(const Param& p, const std::string& word, bool isDefault);
// A value as the command line prints it.
std::string shown(const Param& p, const Value& v);

const std::vector<Method>& stepperMethods();
const std::vector<Method>& ioMethods();
// Every method of every group, stepper first.
std::vector<const Method*> allMethods();

// `kinvora-cli GROUP METHOD [ARGS...]`: runs the method named by args[0].
int runMethod(const char* group, const std::vector<Method>& methods, Kinvora& lib, const Args& args);

// The name and the argument list as usage shows them, e.g. "GoToPosition
// [strDevAddress] [vPosition]", then "  ->" and the outputs when there are any.
std::string synopsis(const Method& m);
// A method's arguments with their kinds and defaults, and its outputs.
void describe(std::ostream& out, const Method& m);

}  // namespace kinvora::cli
