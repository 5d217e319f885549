// The simulator's line: bytes paced at the set rate on an absolute schedule,
// checked on times the test hands in; and servers that keep their own requests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "Server.h"

using namespace kinvora::sim;

namespace {

// One step of a script run against a line: push bytes ready at `t`, ask how
// many are due at `t`, ask when the next one is through, or take `n` bytes
// (checking that they are `text`).
struct Step {
    enum Op { Push, Due, NextAt, Take } op;
    double t;
    const char* text;
    std::size_t n;
};

struct Script {
    const char* name;
    int baud;
    std::vector<Step> steps;
};

Step push(double t, const char* text) { return {Step::Push, t, text, 0}; }
Step due(double t, std::size_t n) { return {Step::Due, t, nullptr, n}; }
Step nextAt(double t) { return {Step::NextAt, t, nullptr, 0}; }
Step take(std::size_t n, const char* text) { return {Step::Take, 0, text, n}; }

}  // namespace

// At 10 baud a byte takes exactly one second, which keeps the times readable.
TEST(SimPacedLine, FollowsTheScheduleOnInjectedTimes) {
    const std::string second(960, 'x');
    const Script scripts[] = {
        {"a byte is through one byte time after it is ready", 10,
         {push(0, "AB"), due(0, 0), due(0.999, 0), nextAt(1), due(1, 1), due(1.999, 1), due(2, 2)}},
        {"a 16-byte reply takes 16 byte times, not more", 10,
         {push(0, "AZ 1234567890ab\n"), due(15.999, 15), due(16, 16), due(100, 16)}},
        {"a late wake-up catches up to the schedule and no further", 10,
         {push(0, "ABCDEFGH"), due(2, 2), take(2, "AB"), due(5.5, 3), take(3, "CDE"), due(5.999, 0),
          nextAt(6), due(6, 1), take(1, "F"), nextAt(7)}},
        {"time the line stood idle earns no burst", 10,
         {push(0, "AB"), due(2, 2), take(2, "AB"), push(10, "CDEF"), due(10, 0), due(10.999, 0), nextAt(11),
          due(11, 1), due(13.5, 3)}},
        {"bytes queued while the line is busy follow without a gap", 10,
         {push(0, "AB"), push(1.5, "CD"), due(3, 3), due(4, 4), take(1, "A"), due(4, 3), take(3, "BCD")}},
        {"a reply not ready yet waits for its time", 10,
         {push(5, "X"), nextAt(6), due(5.999, 0), due(6, 1)}},
        {"taking part of a run keeps its schedule", 10,
         {push(0, "ABCD"), due(2.5, 2), take(1, "A"), due(2.5, 1), nextAt(2), take(1, "B"), nextAt(3)}},
        {"unpaced bytes are through as soon as they are ready", 0,
         {push(1, "AB"), push(3, "C"), nextAt(1), due(0.5, 0), due(1, 2), take(2, "AB"), nextAt(3), due(3, 1)}},
        {"9600 baud: 960 bytes a second on the dot", 9600,
         {push(100, second.c_str()), due(100.5, 480), due(100.5 + 1e-7, 480), due(101, 960)}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        PacedLine line(script.baud);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Step& s = script.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (s.op) {
                case Step::Push: line.push(s.t, s.text); break;
                case Step::Due: EXPECT_EQ(line.due(s.t), s.n); break;
                case Step::NextAt: EXPECT_DOUBLE_EQ(line.nextAt(), s.t); break;
                case Step::Take:
                    EXPECT_EQ(line.peek(s.n), s.text);
                    line.take(s.n);
                    break;
            }
        }
    }
}

TEST(SimPacedLine, LongRunsDoNotDrift) {
    // A minute of continuous output at 9600 baud on a clock that has run for
    // a day: byte n is through at n byte times, taken one by one, with no
    // error adding up from byte to byte.
    PacedLine line(9600);
    const double byteTime = 10.0 / 9600, start = 86400;
    line.push(start, std::string(57600, 'x'));
    for (int i = 1; i <= 57600; ++i) {
        ASSERT_EQ(line.due(start + i * byteTime), 1u) << i;
        line.take(1);
    }
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(line.nextAt(), std::numeric_limits<double>::infinity());
}

namespace {

// A client of the simulated line that reads and writes the slave itself.
class RawClient {
public:
    explicit RawClient(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Reads up to and with the next LF, giving up after 10 s.
    std::string readLine() {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.empty() || got.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char c;
            if (::read(fd_, &c, 1) == 1) got += c;
        }
        return got;
    }

private:
    int fd_ = -1;
};

}  // namespace

TEST(SimServer, PacedTransactionTakesAtLeastItsBytesOnTheWire) {
    // Both directions are paced: the request's bytes reach the board one byte
    // time apart, and the reply leaves after them at the same rate. However
    // busy the machine, a transaction cannot take less than all its bytes.
    struct Case { int baud; const char* request; const char* reply; } cases[] = {
        {9600, "AZ\n", "AZ 0\n"},
        {9600, "AX\n", "AX 5 400 4819 0\n"},
        {2400, "AV 1000\n", "AV 1000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        ServerOptions options;
        options.boards = "KRO";
        options.baud = c.baud;
        Server server(options);
        server.start();
        RawClient client(server.slavePath());
        ASSERT_TRUE(client.ok());
        const std::string request = c.request, reply = c.reply;
        const double wire = static_cast<double>(request.size() + reply.size()) * 10.0 / c.baud;
        const auto start = std::chrono::steady_clock::now();
        client.send(request);
        EXPECT_EQ(client.readLine(), reply);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(took, wire * 0.999);
    }
}

TEST(SimServer, EachServerServesItsOwnRequests) {
    // A request that waits on another server's answer: with one queue for
    // every server in the process, the second server's request could not be
    // served while the first one is being served.
    ServerOptions options;
    options.boards = "KRO";
    Server first(options);
    options.boards = "RUNA,DOMA";
    Server second(options);
    first.start();
    second.start();
    auto result = std::async(std::launch::async, [&] {
        return first.withNet([&](Net& net) {
            return net.boards()[0]->model() + "+" + second.withNet([](Net& other) {
                return other.boards()[1]->model();
            });
        });
    });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the servers wait for each other";
    EXPECT_EQ(result.get(), "KRO+DOMA");
}

TEST(SimServer, RequestsAfterStopRunOnTheCaller) {
    ServerOptions options;
    options.boards = "VAKT";
    Server server(options);
    server.start();
    EXPECT_EQ(server.withNet([](Net& net) { return net.boards()[0]->model(); }), "VAKT");
    server.stop();
    EXPECT_EQ(server.withNet([](Net& net) { return net.boards()[0]->model(); }), "VAKT");
    EXPECT_EQ(server.control("place A 5"), "");
}
