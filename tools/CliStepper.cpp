// kinvora-cli stepper METHOD [ARGS...]: any CStepper method by name, its
// arguments in order as text (outputs left out, trailing ones may be left
// out for their defaults). Prints the result ("empty" when nothing was sent)
// and then every output as name=value.
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "CliArgs.h"
#include "CliCommands.h"
#include "kinvora/CStepper.h"

namespace kinvora::cli {

namespace {

const char* word(bool value) { return value ? "true" : "false"; }

void show(const Result& result) {
    if (result) std::cout << *result << '\n';
    else std::cout << "empty\n";
}

struct Method {
    const char* name;
    const char* arguments;
    // Runs the method; returns the result code to report (0 when none).
    std::function<int(CStepper&, ArgReader&)> run;
};

// Runs a method that only sends: its result is all there is to print.
template <class F>
Method sender(const char* name, const char* arguments, F f) {
    return {name, arguments, [f](CStepper& s, ArgReader& a) {
                const Result r = f(s, a);
                show(r);
                return r.value_or(0);
            }};
}

// Runs a read-back whose Boolean outputs are named in `names`.
template <std::size_t N, class F>
Method flags(const char* name, const char* arguments, const char* const (&names)[N], F f) {
    return {name, arguments, [f, &names](CStepper& s, ArgReader& a) {
                bool values[N] = {};
                const Result r = f(s, a, values);
                show(r);
                if (r)
                    for (std::size_t i = 0; i < N; ++i) std::cout << names[i] << '=' << word(values[i]) << '\n';
                return r.value_or(0);
            }};
}

const char* const kStatusNames[] = {"boolPositioning", "boolConstantSpeed", "boolFindingHome", "boolRamping"};
const char* const kMovementNames[] = {"boolMoving", "boolTripPointExceed", "boolRotationCW"};
const char* const kKroSwitchNames[] = {"boolHalfStepOutLevel", "boolEnableOutLevel", "boolQuarterStepOutLevel",
                                       "boolHomeSwitchOutLevel", "boolLimitAOutLevel", "boolLimitBOutLevel"};
const char* const kVaktSwitchNames[] = {"boolEnableOutLevel", "boolHomeSwitchOutLevel", "boolLimitAOutLevel",
                                        "boolLimitBOutLevel"};
const char* const kResolutionNames[] = {"boolRes0", "boolRes1", "boolRes2", "boolRes3"};

const std::vector<Method>& methods() {
    static const std::vector<Method> all = {
        sender("Kill", "", [](CStepper& s, ArgReader& a) { a.finish(); return s.Kill(); }),
        sender("AxisStop", "[strDevAddress]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            a.finish();
            return s.AxisStop(addr);
        }),
        {"GetBinaryString", "intDecimalValue", [](CStepper& s, ArgReader& a) {
             const auto v = static_cast<int16_t>(a.required("intDecimalValue", INT16_MIN, INT16_MAX));
             a.finish();
             std::cout << s.GetBinaryString(v) << '\n';
             return 0;
         }},
        {"GetPort", "[strDevAddress] [intBoardType]", [](CStepper& s, ArgReader& a) {
             auto addr = a.text("A");
             auto type = a.number("intBoardType", eBoard_KRO);
             a.finish();
             int16_t port = -1;
             const Result r = s.GetPort(port, addr, type);
             show(r);
             if (r) std::cout << "intPortStatus=" << port << '\n';
             return r.value_or(0);
         }},
        sender("SetPort", "[strDevAddress] [intBoardType] [intMaskPort] [intPortToSet]",
               [](CStepper& s, ArgReader& a) {
                   auto addr = a.text("A");
                   auto type = a.number("intBoardType", eBoard_KRO);
                   auto mask = a.number16("intMaskPort", 0);
                   auto port = a.number16("intPortToSet", 0);
                   a.finish();
                   return s.SetPort(addr, type, mask, port);
               }),
        {"GetBit", "intPortStatus intBit", [](CStepper& s, ArgReader& a) {
             const auto port = static_cast<int16_t>(a.required("intPortStatus", INT16_MIN, INT16_MAX));
             const auto bit = static_cast<int16_t>(a.required("intBit", INT16_MIN, INT16_MAX));
             a.finish();
             std::cout << word(s.GetBit(port, bit)) << '\n';
             return 0;
         }},
        {"SetBit", "intBitStatus intBit [intMaskPort]", [](CStepper& s, ArgReader& a) {
             const auto status = static_cast<int16_t>(a.required("intBitStatus", INT16_MIN, INT16_MAX));
             const auto bit = static_cast<int16_t>(a.required("intBit", INT16_MIN, INT16_MAX));
             const auto mask = a.number16("intMaskPort", 0);
             a.finish();
             std::cout << s.SetBit(status, bit, mask) << '\n';
             return 0;
         }},
        flags("MovementStates", "[strDevAddress]", kMovementNames, [](CStepper& s, ArgReader& a, bool* v) {
            auto addr = a.text("A");
            a.finish();
            return s.MovementStates(v[0], v[1], v[2], addr);
        }),
        sender("InvertTrip", "[strDevAddress] [intBoardType]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            a.finish();
            return s.InvertTrip(addr, type);
        }),
        sender("SetJogSpeed", "[strDevAddress] [intBoardType] [vSpeed]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto speed = a.variant(0);
            a.finish();
            return s.SetJogSpeed(addr, type, speed);
        }),
        sender("SetSpeedDivisor", "[strDevAddress] [intBoardType] [intFactor]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto factor = a.number16("intFactor", 1);
            a.finish();
            return s.SetSpeedDivisor(addr, type, factor);
        }),
        sender("SetHWParameters",
               "[strDevAddress] [intBoardType] [intAutoPowerDown] [intEnablePolarity] [intLimitSwitchPolarity]",
               [](CStepper& s, ArgReader& a) {
                   auto addr = a.text("A");
                   auto type = a.number("intBoardType", eBoard_KRO);
                   auto apd = a.number("intAutoPowerDown", 0);
                   auto enable = a.number("intEnablePolarity", 0);
                   auto limits = a.number("intLimitSwitchPolarity", 0);
                   a.finish();
                   return s.SetHWParameters(addr, type, apd, enable, limits);
               }),
        sender("FindHome", "[strDevAddress] [intBoardType] [lngSpeed] [intDirection]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto speed = a.number("lngSpeed", 18);
            auto direction = a.number16("intDirection", 0);
            a.finish();
            return s.FindHome(addr, type, speed, direction);
        }),
        {"GetDecValueByStepResolution", "intResolution", [](CStepper& s, ArgReader& a) {
             const auto r = a.required("intResolution", INT32_MIN, INT32_MAX);
             a.finish();
             std::cout << s.GetDecValueByStepResolution(r) << '\n';
             return 0;
         }},
        sender("SetStepResolution", "[strDevAddress] [intBoardType] [intResolution]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto resolution = a.number("intResolution", eFull_Step);
            a.finish();
            return s.SetStepResolution(addr, type, resolution);
        }),
        sender("SetStartSpeed", "[strDevAddress] [intBoardType] [lngSpeed]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto speed = a.number("lngSpeed", 18);
            a.finish();
            return s.SetStartSpeed(addr, type, speed);
        }),
        sender("SetRampSlope", "[strDevAddress] [intSlope]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto slope = a.number16("intSlope", 0);
            a.finish();
            return s.SetRampSlope(addr, slope);
        }),
        sender("MoveAtConstantSpeed", "[strDevAddress] [intBoardType] [lngSpeed]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto speed = a.number("lngSpeed", 18);
            a.finish();
            return s.MoveAtConstantSpeed(addr, type, speed);
        }),
        sender("SetOrigin", "[strDevAddress] [vPosition]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto position = a.variant(0);
            a.finish();
            return s.SetOrigin(addr, position);
        }),
        sender("GoToPosition", "[strDevAddress] [vPosition]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto position = a.variant(0);
            a.finish();
            return s.GoToPosition(addr, position);
        }),
        sender("StoreParameters", "[strDevAddress]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            a.finish();
            return s.StoreParameters(addr);
        }),
        sender("SetTripPoint", "[strDevAddress] [vPosition] [bNegativeSignForTheZero]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto position = a.variant(0);
            auto negativeZero = a.boolean("bNegativeSignForTheZero", false);
            a.finish();
            return s.SetTripPoint(addr, position, negativeZero);
        }),
        sender("SetSlewSpeed", "[strDevAddress] [intBoardType] [lngSpeed]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto type = a.number("intBoardType", eBoard_KRO);
            auto speed = a.number("lngSpeed", 18);
            a.finish();
            return s.SetSlewSpeed(addr, type, speed);
        }),
        sender("Wait", "[strDevAddress] [lngTimeMillisec]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto time = a.number("lngTimeMillisec", 0);
            a.finish();
            return s.Wait(addr, time);
        }),
        {"QueryParameters", "[strDevAddress]", [](CStepper& s, ArgReader& a) {
             auto addr = a.text("A");
             a.finish();
             std::string query;
             const Result r = s.QueryParameters(query, addr);
             show(r);
             if (r) std::cout << "strQueryResults=" << query << '\n';
             return r.value_or(0);
         }},
        {"ReadPosition", "[strDevAddress]", [](CStepper& s, ArgReader& a) {
             auto addr = a.text("A");
             a.finish();
             Variant position;
             const Result r = s.ReadPosition(position, addr);
             show(r);
             if (r) std::cout << "vCurrentPosition=" << position.toText() << '\n';
             return r.value_or(0);
         }},
        flags("ReadLimitSwitch_for_KRO", "[strDevAddress]", kKroSwitchNames, [](CStepper& s, ArgReader& a, bool* v) {
            auto addr = a.text("A");
            a.finish();
            return s.ReadLimitSwitch_for_KRO(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], addr);
        }),
        flags("ReadResolution_for_VAKT", "[strDevAddress]", kResolutionNames, [](CStepper& s, ArgReader& a, bool* v) {
            auto addr = a.text("A");
            a.finish();
            return s.ReadResolution_for_VAKT(&v[0], &v[1], &v[2], &v[3], addr);
        }),
        flags("ReadLimitSwitch_for_VAKT", "[strDevAddress]", kVaktSwitchNames,
              [](CStepper& s, ArgReader& a, bool* v) {
                  auto addr = a.text("A");
                  a.finish();
                  return s.ReadLimitSwitch_for_VAKT(&v[0], &v[1], &v[2], &v[3], addr);
              }),
        sender("IndexPlus", "[strDevAddress] [vDistance]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto distance = a.variant(0);
            a.finish();
            return s.IndexPlus(addr, distance);
        }),
        sender("IndexMinus", "[strDevAddress] [vDistance]", [](CStepper& s, ArgReader& a) {
            auto addr = a.text("A");
            auto distance = a.variant(0);
            a.finish();
            return s.IndexMinus(addr, distance);
        }),
        flags("ReadStatus", "[strDevAddress]", kStatusNames, [](CStepper& s, ArgReader& a, bool* v) {
            auto addr = a.text("A");
            a.finish();
            return s.ReadStatus(&v[0], &v[1], &v[2], &v[3], addr);
        }),
    };
    return all;
}

int stepperUsage() {
    std::cerr << "usage: kinvora-cli stepper METHOD [ARGS...]\nmethods:\n";
    for (const auto& m : methods()) std::cerr << "  " << m.name << ' ' << m.arguments << '\n';
    std::cerr << "Booleans are true or false; outputs are printed as name=value after the result.\n";
    return 2;
}

}  // namespace

int cmdStepper(Kinvora& lib, const Args& args) {
    if (args.empty()) return stepperUsage();
    for (const auto& m : methods()) {
        if (args[0] != m.name) continue;
        ArgReader reader(args, 1);  // args[0] is the method
        int code = 0;
        try {
            code = m.run(*lib.Stepper(), reader);
        } catch (const UsageError& e) {
            std::cerr << "stepper " << m.name << ": " << e.what() << "\nusage: kinvora-cli stepper " << m.name
                      << ' ' << m.arguments << '\n';
            return 2;
        }
        return code == 0 ? 0 : reportResult(code);
    }
    std::cerr << "stepper: unknown method " << args[0] << '\n';
    return stepperUsage();
}

}  // namespace kinvora::cli
