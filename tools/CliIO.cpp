// kinvora-cli io METHOD [ARGS...]: any CIOController method by name. The
// arguments follow the method's own order as text, outputs left out; missing
// trailing arguments take the method's defaults. Outputs are printed as
// name=value lines, then the result: the code, or `empty` when nothing was
// sent.
#include <charconv>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>

#include "CliCommands.h"
#include "kinvora/CIOController.h"

namespace kinvora::cli {

namespace {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Hands out the method's arguments in order, or their defaults once the
// command line has run out.
class ArgReader {
public:
    explicit ArgReader(const Args& args) : args_(args) {}

    std::string text(const char*, const std::string& fallback) {
        return pos_ < args_.size() ? args_[pos_++] : fallback;
    }
    int16_t i16(const char* name, int16_t fallback) { return integer<int16_t>(name, fallback, "a 16-bit integer"); }
    int32_t i32(const char* name, int32_t fallback) { return integer<int32_t>(name, fallback, "a 32-bit integer"); }
    void done() const {
        if (pos_ < args_.size()) throw UsageError("too many arguments, from '" + args_[pos_] + "' on");
    }

private:
    template <typename T>
    T integer(const char* name, T fallback, const char* kind) {
        if (pos_ >= args_.size()) return fallback;
        const std::string& word = args_[pos_++];
        T value{};
        const char* first = word.data();
        const char* last = first + word.size();
        if (first != last && *first == '+') ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr != last || first == last)
            throw UsageError(std::string(name) + " must be " + kind + ", not '" + word + "'");
        return value;
    }

    const Args& args_;
    std::size_t pos_ = 0;
};

using Out = std::function<void(const char* name, const std::string& value)>;

struct Method {
    const char* name;
    const char* synopsis;
    std::function<Result(CIOController&, ArgReader&, const Out&)> call;
};

const std::string kA = "A";

const Method kMethods[] = {
    {"GetDevInfo", "[strDevAddress]  -> strDevInfo",
     [](CIOController& io, ArgReader& a, const Out& out) {
         std::string info;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetDevInfo(info, addr);
         out("strDevInfo", info);
         return r;
     }},
    {"GetInput", "[strDevAddress]  -> intInputState",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t state = 0;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetInput(state, addr);
         out("intInputState", std::to_string(state));
         return r;
     }},
    {"GetInputChange", "[strDevAddress]  -> intRiseEdge intFallEdge",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t rise = 0, fall = 0;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetInputChange(rise, fall, addr);
         out("intRiseEdge", std::to_string(rise));
         out("intFallEdge", std::to_string(fall));
         return r;
     }},
    {"GetAnalogInput", "[strDevAddress [intAINChannel]]  -> intVoltageRelative",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t value = 0;
         const auto addr = a.text("strDevAddress", kA);
         const auto channel = a.i16("intAINChannel", 0);
         a.done();
         const auto r = io.GetAnalogInput(value, addr, channel);
         out("intVoltageRelative", std::to_string(value));
         return r;
     }},
    {"SetOutput", "[strDevAddress [intOutStateMask]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto mask = a.i16("intOutStateMask", 0);
         a.done();
         return io.SetOutput(addr, mask);
     }},
    {"GetOutput", "[strDevAddress]  -> intOutState",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t state = 0;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetOutput(state, addr);
         out("intOutState", std::to_string(state));
         return r;
     }},
    {"SetSingleOutput", "[strDevAddress [intOUTChannel [intState]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto channel = a.i16("intOUTChannel", 0);
         const auto state = a.i16("intState", 0);
         a.done();
         return io.SetSingleOutput(addr, channel, state);
     }},
    {"PulseGen", "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto channel = a.i16("intOUTChannel", 0);
         const auto init = a.i16("intInitState", 0);
         const auto t1 = a.i32("lngMillisecondsT1", 100);
         a.done();
         return io.PulseGen(addr, channel, init, t1);
     }},
    {"SquareWaveGen", "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1 [lngMillisecondsT2]]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto channel = a.i16("intOUTChannel", 0);
         const auto init = a.i16("intInitState", 0);
         const auto t1 = a.i32("lngMillisecondsT1", 100);
         const auto t2 = a.i32("lngMillisecondsT2", 100);
         a.done();
         return io.SquareWaveGen(addr, channel, init, t1, t2);
     }},
    {"SquareWavePulseTrainGen",
     "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1 [lngMillisecondsT2 [intCounter]]]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto channel = a.i16("intOUTChannel", 0);
         const auto init = a.i16("intInitState", 0);
         const auto t1 = a.i32("lngMillisecondsT1", 100);
         const auto t2 = a.i32("lngMillisecondsT2", 100);
         const auto count = a.i16("intCounter", 3);
         a.done();
         return io.SquareWavePulseTrainGen(addr, channel, init, t1, t2, count);
     }},
    {"GetFirstKey", "[strDevAddress]  -> strKeyPressed",
     [](CIOController& io, ArgReader& a, const Out& out) {
         std::string key;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetFirstKey(key, addr);
         out("strKeyPressed", key);
         return r;
     }},
    {"GetKeyboardBuffer", "[strDevAddress [intNumOfKeys]]  -> strBufferKeysPressed",
     [](CIOController& io, ArgReader& a, const Out& out) {
         std::string keys;
         const auto addr = a.text("strDevAddress", kA);
         const auto count = a.i16("intNumOfKeys", 16);
         a.done();
         const auto r = io.GetKeyboardBuffer(keys, addr, count);
         out("strBufferKeysPressed", keys);
         return r;
     }},
    {"ClearDisplay", "[strDevAddress]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         return io.ClearDisplay(addr);
     }},
    {"ClearLineDisplay", "[strDevAddress [intLineNumber]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto line = a.i16("intLineNumber", 0);
         a.done();
         return io.ClearLineDisplay(addr, line);
     }},
    {"WriteLineDisplay", "[strDevAddress [intLineNumber [strLineDisplayText]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto line = a.i16("intLineNumber", 0);
         const auto text = a.text("strLineDisplayText", "");
         a.done();
         return io.WriteLineDisplay(addr, line, text);
     }},
    {"Backlight", "[strDevAddress [intTime]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto time = a.i16("intTime", 0);
         a.done();
         return io.Backlight(addr, time);
     }},
    {"Buzzer", "[strDevAddress [intTime]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto time = a.i16("intTime", 1);
         a.done();
         return io.Buzzer(addr, time);
     }},
    {"GetEncoderPosition", "[strDevAddress]  -> lngPosition",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int32_t position = 0;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetEncoderPosition(position, addr);
         out("lngPosition", std::to_string(position));
         return r;
     }},
    {"SetEncoderPosition", "[strDevAddress [lngPosition]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text("strDevAddress", kA);
         const auto position = a.i32("lngPosition", 0);
         a.done();
         return io.SetEncoderPosition(addr, position);
     }},
    {"GetEncoderSpeed", "[strDevAddress]  -> lngSpeed",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int32_t speed = 0;
         const auto addr = a.text("strDevAddress", kA);
         a.done();
         const auto r = io.GetEncoderSpeed(speed, addr);
         out("lngSpeed", std::to_string(speed));
         return r;
     }},
};

int usage(std::ostream& err) {
    err << "usage: kinvora-cli io METHOD [ARGS...]\n"
           "  arguments in the method's order, outputs left out; missing ones take the defaults\n"
           "  prints the result code (or 'empty'), then the outputs as name=value\n"
           "methods:\n";
    for (const auto& m : kMethods) err << "  " << m.name << ' ' << m.synopsis << '\n';
    return 2;
}

}  // namespace

int cmdIO(Kinvora& lib, const Args& args) {
    if (args.empty()) return usage(std::cerr);
    const Method* method = nullptr;
    for (const auto& m : kMethods)
        if (args[0] == m.name) method = &m;
    if (!method) {
        std::cerr << "io: unknown method '" << args[0] << "'\n";
        return usage(std::cerr);
    }
    const Args rest(args.begin() + 1, args.end());
    ArgReader reader(rest);
    Result result;
    std::string outputs;  // printed after the result, as the stepper command does
    try {
        result = method->call(*lib.IOController(), reader,
                              [&outputs](const char* name, const std::string& value) {
                                  outputs += std::string(name) + '=' + value + '\n';
                              });
    } catch (const UsageError& e) {
        std::cerr << "io " << method->name << ": " << e.what() << '\n'
                  << "usage: kinvora-cli io " << method->name << ' ' << method->synopsis << '\n';
        return 2;
    } catch (const Error& e) {
        return reportError(e);
    }
    if (!result) {
        std::cout << "empty\n" << outputs;
        return 0;
    }
    std::cout << *result << '\n' << outputs;
    return *result == 0 ? 0 : reportResult(*result);
}

}  // namespace kinvora::cli
