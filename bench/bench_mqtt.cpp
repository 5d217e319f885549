// kinvora-mqtt on the bus: the time from a change on a simulated board to the
// message at a subscriber, and the bridge's CPU while it publishes 4 boards
// at 10 Hz. mosquitto, kinvora-sim and kinvora-mqtt each run as a process of
// their own, so the CPU figure is the bridge's alone.
//
//   bench_mqtt [seconds] [sim-baud] [changes]
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "MqttRig.h"

using namespace kinvora::test;
using Clock = std::chrono::steady_clock;

namespace {

// utime + stime of a process, seconds.
double cpuSeconds(pid_t pid) {
    // The text after the last ')' is cut, because the command name in parentheses may itself hold
    // spaces or ')'; skipping ") " makes the first field read the third of the line, so the
    // counter i starts at 3.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long long utime = 0, stime = 0;
    // Fields 14 and 15 of /proc/<pid>/stat are utime and stime in clock ticks; the loop stops at
    // 15 or when the stream runs dry, leaving zeros.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoll(f);
        if (i == 15) stime = std::stoll(f);
    }
    // Ticks become seconds: 250 ticks at 100 ticks a second give 2.5 s.
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Nearest-rank index round(p·(n−1)), clamped to the last element; with 60 values, p = 0.95
    // gives 56.55 → 56 and p = 1 gives 59. The caller must not pass an empty vector.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    const int changes = argc > 3 ? std::atoi(argv[3]) : 60;
    if (findMosquitto().empty()) {
        std::fprintf(stderr, "mosquitto is not installed\n");
        return 1;
    }
    TempDir dir;
    Broker broker(dir.path);
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    // The simulator takes its control lines from a FIFO this program writes.
    const fs::path fifo = dir.path / "sim.ctl", link = dir.path / "com1";
    ::mkfifo(fifo.c_str(), 0600);
    // Opening the FIFO read-write returns at once, where a write-only open would block until the
    // simulator opened its end.
    const int control = ::open(fifo.c_str(), O_RDWR);
    Child sim;
    sim.start({KINVORA_SIM_EXE, "--net", "rs232", "--boards", "KRO,VAKT,RUNA,DOMA", "--baud", std::to_string(baud),
               "--link", link.string()},
              dir.path / "sim.log", control);
    // Waits at most 250 × 20 ms = 5 s for the simulator's link to appear, then goes on either way.
    for (int i = 0; i < 250 && !fs::exists(link); ++i) std::this_thread::sleep_for(20ms);
    const auto say = [&](const std::string& line) {
        const std::string text = line + "\n";
        // A short or failed write to the control FIFO ends the whole benchmark with status 1.
        if (::write(control, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(1);
    };

    Subscriber bus(broker.port, "kinvora/bench/#");
    Child bridge;
    bridge.start({KINVORA_MQTT_EXE, "--device", link.string(), "--broker", broker.address(), "--line", "bench",
                  "--rate", "10", "--watch", "A:KRO=position", "--watch", "B:VAKT=position", "--watch",
                  "C:RUNA=input", "--watch", "D:DOMA=input"},
                 dir.path / "bridge.log");
    // A message on D's input topic is taken as the sign that the bridge is connected and polling;
    // after 20 s the bridge's log is shown instead.
    if (!bus.waitFor([](const Received& r) { return r.topic == "kinvora/bench/D/input"; }, 20000ms)) {
        std::fprintf(stderr, "the bridge published nothing:\n%s\n", bridge.log().c_str());
        return 1;
    }

    // CPU while it polls 4 boards at 10 Hz and nothing changes.
    std::this_thread::sleep_for(1s);
    // The gap between two marks is the number of messages the subscriber got in the quiet window.
    const std::size_t quietFrom = bus.mark();
    const double cpu0 = cpuSeconds(bridge.pid());
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = cpuSeconds(bridge.pid()) - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::size_t quietMessages = bus.mark() - quietFrom;

    // Latency: input 0 of the RUNA toggles at random moments of the poll cycle.
    std::mt19937 random(26);
    // A fixed seed gives every run the same pauses; 150–350 ms averages 250 ms, the interval the
    // CPU line names.
    std::uniform_int_distribution<int> pause(150, 350);
    std::vector<double> latencies;
    int level = 0;
    const double cpuChanges0 = cpuSeconds(bridge.pid());
    const auto c0 = Clock::now();
    for (int i = 0; i < changes; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        // The level alternates 1, 0, 1, …, so each change has a value distinct from the one
        // before.
        level = 1 - level;
        const std::size_t from = bus.mark();
        // The clock is read before the control line is written, so the latency covers the FIFO,
        // the simulator, the poll, the broker and the subscriber.
        const auto changedAt = Clock::now();
        say("input C 0 " + std::to_string(level));
        const auto got = bus.waitFor(
            [&](const Received& r) {
                if (r.topic != "kinvora/bench/C/input") return false;
                // Parsing without exceptions yields a non-object on a malformed payload, which the
                // next line rejects.
                const auto j = nlohmann::json::parse(r.payload, nullptr, false);
                // Only a message carrying the new level counts, so a repeat of the old value
                // published after the mark is not taken for the change.
                return j.is_object() && j["value"] == level;
            },
            5000ms, from);
        // A change that does not arrive within 5 s is reported and left out, so fewer latencies
        // than changes may be printed.
        if (!got) {
            std::fprintf(stderr, "change %d did not arrive\n", i);
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(got->at - changedAt).count());
    }
    // This window covers the pauses and the waits as well as the changes.
    const double cpuChanges = cpuSeconds(bridge.pid()) - cpuChanges0;
    const double wallChanges = std::chrono::duration<double>(Clock::now() - c0).count();

    std::printf("kinvora-mqtt, 4 boards (KRO, VAKT, RUNA, DOMA) polled at 10 Hz, simulator at %s baud\n",
                baud > 0 ? std::to_string(baud).c_str() : "unpaced");
    std::printf("  CPU, nothing changing:   %.2f %% of a core (%.3f s in %.1f s; %zu messages)\n",
                100 * cpu / wall, cpu, wall, quietMessages);
    std::printf("  CPU, a change every 0.25 s: %.2f %% of a core\n", 100 * cpuChanges / wallChanges);
    // The percentiles need at least one latency.
    if (!latencies.empty())
        std::printf("  change -> subscriber (%zu changes): min %.1f ms, median %.1f ms, 95%% %.1f ms, max %.1f ms"
                    " (goal: one poll cycle + 10 ms = 110 ms)\n",
                    latencies.size(), percentile(latencies, 0), percentile(latencies, 0.5),
                    percentile(latencies, 0.95), percentile(latencies, 1));
    bridge.kill(SIGTERM);
    sim.kill(SIGTERM);
    ::close(control);
    return 0;
}
