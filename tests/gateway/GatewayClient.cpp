// A program on a shared line, for the gateway's tests: it drives one board
// through kinvora://SOCKET for a while and checks every answer against what
// it set, so an answer meant for another program is caught.
//
//   gateway_client DEVICE stepper ADDR SECONDS [BASE] [--reset-ok]
//       SetOrigin to a value of its own (BASE + n), ReadPosition, compare.
//       --reset-ok: another program resets the net meanwhile, so a position
//       of 0 and a busy line (-2) are expected too.
//   gateway_client DEVICE io ADDR SECONDS [--reset-ok]
//       SetOutput a pattern, GetOutput, compare.
//   gateway_client DEVICE survive ADDR SECONDS
//       A ReadPosition every 50 ms, surviving the gateway's restart: passes
//       when it saw -1 (gateway gone) and then a success again.
//   gateway_client DEVICE hold ADDR SECONDS
//       One raw transaction to ADDR awaiting an answer for SECONDS (killed
//       meanwhile by the test).
// Prints "ok N" (transactions) and exits 0, or says what crossed and exits 1.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

// The last exchanges, shown when an answer is wrong.
std::string gLastTraffic[4];
unsigned gTrafficCount = 0;

int fail(const std::string& what) {
    std::cerr << "gateway_client " << ::getpid() << ": " << what << "\n";
    for (unsigned i = gTrafficCount > 4 ? gTrafficCount - 4 : 0; i < gTrafficCount; ++i)
        std::cerr << "  " << gLastTraffic[i % 4] << "\n";
    return 1;
}

// The read-back as a raw transaction, so a busy line shows as -2 (the
// command set reports an unreadable answer for any failed read-back).
int32_t readRaw(Kinvora& lib, const std::string& address, const std::string& id, long& value) {
    std::string answer;
    const int32_t code = lib.SendCMDEx(address, id, "", answer);
    if (code != 0) return code;
    char* end = nullptr;
    value = std::strtol(answer.c_str(), &end, 10);
    return answer.empty() || *end ? -4 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return fail("usage: DEVICE stepper|io|survive|hold ADDR SECONDS [BASE] [--reset-ok]");
    const std::string device = argv[1], mode = argv[2], address = argv[3];
    const double seconds = std::atof(argv[4]);
    const long base = argc > 5 && argv[5][0] != '-' ? std::atol(argv[5]) : 1000;
    const bool resetOk = std::string(argv[argc - 1]) == "--reset-ok";
    ::setenv("KINVORA_COM1", device.c_str(), 1);
    Kinvora lib;
    lib.onDebugComm([](std::string& request, std::string& answer) {
        gLastTraffic[gTrafficCount++ % 4] = "> " + request + " < " + answer;
    });
    try {
        lib.setCOMPort(1);
        lib.setCOMPortOpen(true);
    } catch (const Error& e) {
        return fail("cannot open: " + e.description());
    }
    auto stepper = lib.Stepper();
    auto io = lib.IOController();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return Seconds(std::chrono::steady_clock::now() - start).count(); };
    long n = 0, busy = 0;
    bool sawLoss = false, backAfterLoss = false;

    if (mode == "hold") {
        std::string answer;
        lib.SendCMDEx(address, "x", "", answer, true, true, static_cast<float>(seconds));
        return 0;
    }
    for (long i = 0; elapsed() < seconds; ++i) {
        if (mode == "stepper") {
            const long value = base + i % 100000;
            const auto set = stepper->SetOrigin(address, value);
            long got = -1;
            const auto read = readRaw(lib, address, "Z", got);
            n += 2;
            if (resetOk && (set == -2 || read == -2)) {
                ++busy;
                continue;
            }
            if (set != 0 || read != 0)
                return fail("stepper " + address + ": SetOrigin " + std::to_string(set.value_or(99)) +
                            ", ReadPosition " + std::to_string(read));
            if (got != value && !(resetOk && got == 0))
                return fail("stepper " + address + ": set " + std::to_string(value) + ", read " + std::to_string(got));
        } else if (mode == "io") {
            const auto pattern = static_cast<int16_t>((i * 37 + 11) & 0xFF);
            const auto set = io->SetOutput(address, pattern);
            long state = -1;
            const auto read = readRaw(lib, address, "R", state);
            n += 2;
            if (resetOk && (set == -2 || read == -2)) {
                ++busy;
                continue;
            }
            if (set != 0 || read != 0)
                return fail("io " + address + ": SetOutput " + std::to_string(set.value_or(99)) + ", GetOutput " +
                            std::to_string(read));
            if (state != pattern && !(resetOk && state == 0))
                return fail("io " + address + ": set " + std::to_string(pattern) + ", read " + std::to_string(state));
        } else if (mode == "survive") {
            long position = 0;
            const auto read = readRaw(lib, address, "Z", position);
            ++n;
            if (read == -1) sawLoss = true;
            else if (read == 0 && sawLoss) backAfterLoss = true;
            else if (read != 0) return fail("survive: ReadPosition " + std::to_string(read));
            ::usleep(50000);
        } else {
            return fail("unknown mode " + mode);
        }
    }
    if (mode == "survive" && !(sawLoss && backAfterLoss))
        return fail(std::string("survive: ") + (sawLoss ? "never worked again after the gateway came back"
                                                        : "never saw the gateway gone"));
    std::cout << "ok " << n << (resetOk ? " busy " + std::to_string(busy) : std::string()) << "\n";
    return 0;
}
