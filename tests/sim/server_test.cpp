// The simulator's line: bytes paced at the set rate on an absolute schedule,
// checked on times the test hands in; and servers that keep their own requests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "Server.h"

using namespace kinvora::sim;

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
}  // namespace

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

// When each byte reaches the host: a byte and its time on the line's clock.
struct Arrival {
    char byte;
    double at;
    bool operator==(const Arrival&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Arrival& a) {
    return out << '\'' << (a.byte == '\n' ? std::string("\\n") : std::string(1, a.byte)) << "'@" << a.at;
}

// Runs the wire as the server's loop does, but on times the test hands in:
// the host writes each piece at its time, and the loop wakes exactly when
// the next byte is through. Returns every byte the host gets, with its time.
std::vector<Arrival> walk(Net& net, int baud, const std::vector<std::pair<double, std::string>>& writes) {
    Wire wire(net, baud);
    std::vector<Arrival> got;
    std::size_t next = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        const double writeAt = next < writes.size() ? writes[next].first : kForever;
        const double t = std::min({wire.nextToNet(), wire.toHost().nextAt(), writeAt});
        if (t == kForever) break;
        if (t == writeAt) wire.fromHost(t, writes[next++].second);
        wire.deliver(t);
        const std::size_t n = wire.toHost().due(t);
        for (char c : wire.toHost().peek(n)) got.push_back({c, t});
        wire.toHost().take(n);
    }
    return got;
}

std::vector<Arrival> arrivals(const std::string& bytes, std::vector<double> times) {
    std::vector<Arrival> out;
    for (std::size_t i = 0; i < bytes.size(); ++i) out.push_back({bytes[i], times.at(i)});
    return out;
}

}  // namespace

// At 10 baud a byte takes one second on the wire, so the times below count
// byte times. A chain passes each byte on one byte time per board; the
// addressed board answers in place of the LF from the moment it has it.
TEST(SimWire, ChainTimingOnInjectedTimes) {
    struct Case {
        const char* name;
        Wiring wiring;
        const char* boards;
        std::vector<std::pair<double, std::string>> writes;
        std::vector<Arrival> expected;
    };
    const Case cases[] = {
        {"one board: the echo overlaps the frame, the answer follows the LF",
         Wiring::RS232, "KRO", {{0, "AX\n"}},
         // A through at 1 and back at 2; the LF through at 3, the answer from 4.
         arrivals("AX 5 400 4819 0\n", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})},
        {"three boards: a board time each, the answer of the second one",
         Wiring::RS232, "KRO,KRO,KRO", {{0, "BZ\n"}}, arrivals("BZ 0\n", {4, 5, 6, 7, 8})},
        {"a frame no board takes comes back whole, LF included",
         Wiring::RS232, "KRO,RUNA", {{0, "QZ\n"}}, arrivals("QZ\n", {3, 4, 5})},
        {"a frame that ends in a space takes the answer without another",
         Wiring::RS232, "RUNA", {{0, "AI \n"}}, arrivals("AI 0\n", {2, 3, 4, 5, 6})},
        {"the address hand-out after a reset travels the chain",
         Wiring::RS232, "KRO,VAKT,RUNA", {{0, "\x03"}, {5, "\nA"}}, arrivals("\nD", {9, 10})},
        {"a board busy with its answer passes the next frame on after it",
         Wiring::RS232, "KRO", {{0, "AZ\nAZ\n"}}, arrivals("AZ 0\nAZ 0\n", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"multi-drop: the board answers once the whole frame is in",
         Wiring::RS485, "A=KRO", {{0, "AZ\n"}}, arrivals("AZ 0\n", {4, 5, 6, 7, 8})},
        {"multi-drop: an absent address stays silent",
         Wiring::RS485, "A=KRO", {{0, "Bx \n"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerOptions options;
        options.wiring = c.wiring;
        options.boards = c.boards;
        auto net = makeNet(options);
        EXPECT_EQ(walk(*net, 10, c.writes), c.expected);
    }
}

TEST(SimWire, AReplyFaultOnAChainSendsTheReplyWhole) {
    // The fault reshapes the reply as a whole, so it follows the frame as on
    // a multi-drop net; a fault switched on halfway through a frame does not
    // send that frame's echo twice.
    ServerOptions options;
    options.boards = "KRO";
    auto net = makeNet(options);
    ASSERT_EQ(net->control("fault junk on", 0), "");
    EXPECT_EQ(walk(*net, 10, {{0, "AZ\n"}}), arrivals("#?AZ 0\n", {4, 5, 6, 7, 8, 9, 10}));

    auto halfway = makeNet(options);
    Wire wire(*halfway, 0);
    wire.fromHost(0, "AZ");
    wire.deliver(0);
    ASSERT_EQ(halfway->control("fault junk on", 0), "");
    wire.fromHost(0, "\n");
    wire.deliver(0);
    EXPECT_EQ(wire.toHost().peek(100), "AZ 0\n");
}

TEST(SimWire, UnpacedChainPassesBytesAtOnce) {
    ServerOptions options;
    options.boards = "KRO,VAKT";
    auto net = makeNet(options);
    Wire wire(*net, 0);
    wire.fromHost(7, "BZ");
    wire.deliver(7);
    EXPECT_EQ(wire.toHost().due(7), 2u) << "the echo comes before the frame is complete";
    wire.fromHost(8, "\n");
    wire.deliver(8);
    EXPECT_EQ(wire.toHost().peek(100), "BZ 0\n");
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
    // Both directions are paced. On a multi-drop net the request's bytes
    // reach the board one byte time apart and the reply leaves after them; on
    // a chain the echo runs while the request is sent, so the transaction
    // takes the reply's bytes and one byte time per board. However busy the
    // machine, it cannot take less.
    struct Case { Wiring wiring; const char* boards; int baud; const char* request; const char* reply; } cases[] = {
        {Wiring::RS485, "A=KRO", 9600, "AZ\n", "AZ 0\n"},
        {Wiring::RS485, "A=KRO", 9600, "AX\n", "AX 5 400 4819 0\n"},
        {Wiring::RS485, "A=KRO", 2400, "AV 1000\n", "AV 1000\n"},
        {Wiring::RS232, "KRO", 9600, "AX\n", "AX 5 400 4819 0\n"},
        {Wiring::RS232, "KRO,VAKT,RUNA", 2400, "AV 1000\n", "AV 1000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        ServerOptions options;
        options.wiring = c.wiring;
        options.boards = c.boards;
        options.baud = c.baud;
        Server server(options);
        server.start();
        RawClient client(server.slavePath());
        ASSERT_TRUE(client.ok());
        const std::string request = c.request, reply = c.reply;
        const std::string boardList = c.boards;
        const auto boards = static_cast<std::size_t>(std::count(boardList.begin(), boardList.end(), ',') + 1);
        const std::size_t bytes =
            c.wiring == Wiring::RS485 ? request.size() + reply.size() : reply.size() + boards;
        const double wire = static_cast<double>(bytes) * 10.0 / c.baud;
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
