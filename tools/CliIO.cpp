// kinvora-cli io METHOD [ARGS...]: any CIOController method by name. The
// arguments follow the method's own order as text, outputs left out; missing
// trailing arguments take the method's defaults. Outputs are printed as
// name=value lines, then the result: the code, or `empty` when nothing was
// sent.
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>

#include "CliArgs.h"
#include "CliCommands.h"
#include "kinvora/CIOController.h"

namespace kinvora::cli {

namespace {

using Out = std::function<void(const char* name, const std::string& value)>;

struct Method {
    const char* name;
    const char* synopsis;
    std::function<Result(CIOController&, ArgReader&, const Out&)> call;
};

const std::string kA = "A";

std::string text(const std::string& value) { return value; }
std::string text(int16_t value) { return std::to_string(value); }
std::string text(int32_t value) { return std::to_string(value); }

// A read whose only argument is the address and whose one output is `output`.
template <typename T>
Method addressRead(const char* name, const char* synopsis, const char* output,
                   Result (CIOController::*read)(T&, const std::string&)) {
    return {name, synopsis, [output, read](CIOController& io, ArgReader& a, const Out& out) {
                T value{};
                const auto addr = a.text(kA);
                a.finish();
                const auto r = (io.*read)(value, addr);
                out(output, text(value));
                return r;
            }};
}

const Method kMethods[] = {
    addressRead("GetDevInfo", "[strDevAddress]  -> strDevInfo", "strDevInfo", &CIOController::GetDevInfo),
    addressRead("GetInput", "[strDevAddress]  -> intInputState", "intInputState", &CIOController::GetInput),
    {"GetInputChange", "[strDevAddress]  -> intRiseEdge intFallEdge",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t rise = 0, fall = 0;
         const auto addr = a.text(kA);
         a.finish();
         const auto r = io.GetInputChange(rise, fall, addr);
         out("intRiseEdge", std::to_string(rise));
         out("intFallEdge", std::to_string(fall));
         return r;
     }},
    {"GetAnalogInput", "[strDevAddress [intAINChannel]]  -> intVoltageRelative",
     [](CIOController& io, ArgReader& a, const Out& out) {
         int16_t value = 0;
         const auto addr = a.text(kA);
         const auto channel = a.number16("intAINChannel", 0);
         a.finish();
         const auto r = io.GetAnalogInput(value, addr, channel);
         out("intVoltageRelative", std::to_string(value));
         return r;
     }},
    {"SetOutput", "[strDevAddress [intOutStateMask]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto mask = a.number16("intOutStateMask", 0);
         a.finish();
         return io.SetOutput(addr, mask);
     }},
    addressRead("GetOutput", "[strDevAddress]  -> intOutState", "intOutState", &CIOController::GetOutput),
    {"SetSingleOutput", "[strDevAddress [intOUTChannel [intState]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto channel = a.number16("intOUTChannel", 0);
         const auto state = a.number16("intState", 0);
         a.finish();
         return io.SetSingleOutput(addr, channel, state);
     }},
    {"PulseGen", "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto channel = a.number16("intOUTChannel", 0);
         const auto init = a.number16("intInitState", 0);
         const auto t1 = a.number("lngMillisecondsT1", 100);
         a.finish();
         return io.PulseGen(addr, channel, init, t1);
     }},
    {"SquareWaveGen", "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1 [lngMillisecondsT2]]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto channel = a.number16("intOUTChannel", 0);
         const auto init = a.number16("intInitState", 0);
         const auto t1 = a.number("lngMillisecondsT1", 100);
         const auto t2 = a.number("lngMillisecondsT2", 100);
         a.finish();
         return io.SquareWaveGen(addr, channel, init, t1, t2);
     }},
    {"SquareWavePulseTrainGen",
     "[strDevAddress [intOUTChannel [intInitState [lngMillisecondsT1 [lngMillisecondsT2 [intCounter]]]]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto channel = a.number16("intOUTChannel", 0);
         const auto init = a.number16("intInitState", 0);
         const auto t1 = a.number("lngMillisecondsT1", 100);
         const auto t2 = a.number("lngMillisecondsT2", 100);
         const auto count = a.number16("intCounter", 3);
         a.finish();
         return io.SquareWavePulseTrainGen(addr, channel, init, t1, t2, count);
     }},
    addressRead("GetFirstKey", "[strDevAddress]  -> strKeyPressed", "strKeyPressed", &CIOController::GetFirstKey),
    {"GetKeyboardBuffer", "[strDevAddress [intNumOfKeys]]  -> strBufferKeysPressed",
     [](CIOController& io, ArgReader& a, const Out& out) {
         std::string keys;
         const auto addr = a.text(kA);
         const auto count = a.number16("intNumOfKeys", 16);
         a.finish();
         const auto r = io.GetKeyboardBuffer(keys, addr, count);
         out("strBufferKeysPressed", keys);
         return r;
     }},
    {"ClearDisplay", "[strDevAddress]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         a.finish();
         return io.ClearDisplay(addr);
     }},
    {"ClearLineDisplay", "[strDevAddress [intLineNumber]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto line = a.number16("intLineNumber", 0);
         a.finish();
         return io.ClearLineDisplay(addr, line);
     }},
    {"WriteLineDisplay", "[strDevAddress [intLineNumber [strLineDisplayText]]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto line = a.number16("intLineNumber", 0);
         const auto text = a.text("");
         a.finish();
         return io.WriteLineDisplay(addr, line, text);
     }},
    {"Backlight", "[strDevAddress [intTime]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto time = a.number16("intTime", 0);
         a.finish();
         return io.Backlight(addr, time);
     }},
    {"Buzzer", "[strDevAddress [intTime]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto time = a.number16("intTime", 1);
         a.finish();
         return io.Buzzer(addr, time);
     }},
    addressRead("GetEncoderPosition", "[strDevAddress]  -> lngPosition", "lngPosition", &CIOController::GetEncoderPosition),
    {"SetEncoderPosition", "[strDevAddress [lngPosition]]",
     [](CIOController& io, ArgReader& a, const Out&) {
         const auto addr = a.text(kA);
         const auto position = a.number("lngPosition", 0);
         a.finish();
         return io.SetEncoderPosition(addr, position);
     }},
    addressRead("GetEncoderSpeed", "[strDevAddress]  -> lngSpeed", "lngSpeed", &CIOController::GetEncoderSpeed),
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
