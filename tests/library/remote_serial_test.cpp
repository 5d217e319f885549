// Ports served on the network: Debian's ser2net in front of the simulator's
// pseudo-terminal, reached as tcp://HOST:PORT (raw) and rfc2217://HOST:PORT
// (telnet with the line settings). Transactions, an RS232 reset, an RS485
// scan, the line settings on the far device, bytes that telnet must escape,
// and a server that dies under an open port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HostLookup.h"
#include "Ser2netProcess.h"
#include "SimOnCom1.h"
#include "SocketLine.h"
#include "Transaction.h"
#include "kinvora/Error.h"
#include "kinvora/CStepper.h"
#include "kinvora/Kinvora.h"
#include "kinvora/SerialDevices.h"

using namespace kinvora;
using namespace kinvora::test;

namespace {

struct Scheme {
    const char* name;
    bool telnet;
};
void PrintTo(const Scheme& s, std::ostream* os) { *os << s.name; }

class RemoteSerial : public ::testing::TestWithParam<Scheme> {
protected:
    void SetUp() override {
        exe_ = findSer2net();
        if (exe_.empty()) GTEST_SKIP() << "ser2net is not installed (Debian package ser2net): remote ports not tested";
    }
    void TearDown() override {
        lib.reset();
        server.reset();
        sim.reset();
    }
    // The simulator behind ser2net, and a front object with no port open yet.
    void startServer(const sim::ServerOptions& options) {
        sim = std::make_unique<sim::Server>(options);
        sim->start();
        server = std::make_unique<Ser2net>(exe_, sim->slavePath());
        lib = std::make_unique<Kinvora>();
    }
    // ... whose port 1 is the remote port, open.
    void startNet(const sim::ServerOptions& options, const std::string& settings = "9600,n,8,1") {
        startServer(options);
        ::setenv("KINVORA_COM1", server->url(GetParam().telnet).c_str(), 1);
        lib->setCOMPort(1);
        lib->setCOMSettings(settings);
        lib->setCOMPortOpen(true);
        ASSERT_TRUE(lib->COMPortOpen());
    }

    std::string exe_;
    std::unique_ptr<sim::Server> sim;
    std::unique_ptr<Ser2net> server;
    std::unique_ptr<Kinvora> lib;
};

TEST_P(RemoteSerial, TransactionsResetAndBoardCommands) {
    startNet(chain("KRO,RUNA"));
    std::string last;
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), 0);
    EXPECT_EQ(last, "C");

    auto& stepper = *lib->Stepper();
    for (int position : {1234, -5, 8388607}) {
        EXPECT_EQ(stepper.SetOrigin("A", position), 0) << position;
        Variant got;
        EXPECT_EQ(stepper.ReadPosition(got, "A"), 0) << position;
        EXPECT_EQ(got.toNumber(), position);
    }
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("B", "x", "", answer), 0);
    EXPECT_EQ(lib->SendCMDEx("A", "x", "", answer), 0);
}

TEST_P(RemoteSerial, ScanFindsTheBoardsOfAMultiDropNet) {
    startNet(multidrop("A=KRO,c=RUNA"));
    EXPECT_EQ(lib->RS485_ResetBoardsEx(), 0);
    NetList list;
    float seconds = -1;
    lib->RS485_ScanNetEx(list, &seconds);
    std::string present;
    for (const auto& e : list.entries())
        if (e.second == "PRESENT") present += e.first;
    EXPECT_EQ(list.entries().size(), 58u);
    EXPECT_EQ(present, "Ac");
}

// A port number mapped to a remote port, as the panel's settings map one.
// The mapped port is the server's first client: ser2net serves one client at
// a time, and one that connects before it has seen the last one go is turned
// away, however soon after that one closed.
TEST_P(RemoteSerial, MappedPortNumberReachesTheRemotePort) {
    startServer(chain("KRO"));
    ::unsetenv("KINVORA_COM9");
    SetPortDevice(9, server->url(GetParam().telnet));
    lib->setCOMPort(9);
    lib->setCOMPortOpen(true);
    SetPortDevice(9, "");
    ASSERT_TRUE(lib->COMPortOpen());
    std::string last;
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), 0);
    EXPECT_EQ(last, "B");
}

// Every byte value travels both ways unchanged: 0xFF is telnet's command
// byte, so the telnet session must double it out and undo that on the way back.
TEST_P(RemoteSerial, EveryByteValueSurvivesTheRoundTrip) {
    startNet(chain("KRO"));
    std::string params;
    // Telnet's own bytes (IAC, SB, SE, DONT) among the data, with NUL and CR.
    for (int b : {0xFF, 0xFF, 0xFA, 0xF0, 0x00, 0xFE, 0x0D, 0x20, 0xFF}) params += static_cast<char>(b);
    std::string answer;
    // The simulator echoes any frame addressed to a board; the echo check
    // passes only when the echo came back byte for byte. NUL and CR, which a
    // client may not send, go through the link's own transaction (as the
    // resynchronising frame's CR does).
    EXPECT_EQ(link::SendCMD("A", "?", params, answer, true, true, 3.0f), 0);
    EXPECT_EQ(lib->SendCMDEx("A", "x", "", answer), 0);
}

TEST_P(RemoteSerial, ServerThatDiesIsAVanishedPort) {
    startNet(chain("KRO"));
    std::string answer;
    std::vector<std::string> lost;
    SetPortLostHandler([&](const std::string& device) { lost.push_back(device); });
    ASSERT_EQ(lib->SendCMDEx("A", "x", "", answer), 0);
    server->kill();
    EXPECT_EQ(lib->SendCMDEx("A", "x", "", answer), -1);
    EXPECT_FALSE(lib->COMPortOpen());
    SetPortLostHandler(nullptr);
    // Told once, as for a local device that vanishes.
    EXPECT_EQ(lost, std::vector<std::string>{server->url(GetParam().telnet)});
    EXPECT_EQ(lib->SendCMDEx("A", "x", "", answer), -1);
    std::string last;
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), -1);
    // Opening again reports the server as unreachable, with the port's source.
    try {
        lib->setCOMPortOpen(true);
        FAIL() << "opened a port whose server is gone";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_EQ(e.source(), "COMPortOpen");
        EXPECT_NE(e.description().find("127.0.0.1"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(lib->COMPortOpen());
}

INSTANTIATE_TEST_SUITE_P(Ser2net, RemoteSerial, ::testing::Values(Scheme{"tcp", false}, Scheme{"rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// RFC 2217 carries COMSettings to the far device, which ser2net sets up. A
// pseudo-terminal keeps the speed and the stop bits but always reads 8 data
// bits without parity, so those two are checked on the bytes below.
TEST(RemoteSerialSettings, TelnetPortTakesTheLineSettings) {
    const std::string exe = findSer2net();
    if (exe.empty()) GTEST_SKIP() << "ser2net is not installed (Debian package ser2net): remote ports not tested";
    struct Case {
        const char* settings;
        speed_t speed;
        bool twoStops;
    };
    for (const Case& c : {Case{"19200,e,7,2", B19200, true}, Case{"115200,o,8,1", B115200, false},
                          Case{"4800,n,8,2", B4800, true}, Case{"9600,n,8,1", B9600, false}}) {
        sim::Server sim(chain("KRO"));
        sim.start();
        Ser2net server(exe, sim.slavePath());
        ::setenv("KINVORA_COM1", server.url(true).c_str(), 1);
        Kinvora lib;
        lib.setCOMPort(1);
        lib.setCOMSettings(c.settings);
        lib.setCOMPortOpen(true);
        std::string answer;
        // Once a frame has gone through, the settings (sent first) have been applied.
        ASSERT_EQ(lib.SendCMDEx("A", "x", "", answer), 0) << c.settings;
        const int fd = ::open(sim.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << sim.slavePath();
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&tio), c.speed) << c.settings;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops) << c.settings;
        lib.setCOMPortOpen(false);
    }
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

TEST(RemoteSerialTelnet, SettingsRequestEncodesEveryField) {
    struct Case {
        const char* settings;
        std::string expected;
    };
    auto sb = [](int command, std::string value) { return bytes({255, 250, 44, command}) + value + bytes({255, 240}); };
    const std::string noFlow = sb(5, bytes({1}));
    for (const Case& c : {
             Case{"9600,n,8,1", sb(1, bytes({0, 0, 0x25, 0x80})) + sb(2, bytes({8})) + sb(3, bytes({1})) +
                                    sb(4, bytes({1})) + noFlow},
             Case{"19200,e,7,2", sb(1, bytes({0, 0, 0x4B, 0})) + sb(2, bytes({7})) + sb(3, bytes({3})) +
                                     sb(4, bytes({2})) + noFlow},
             Case{"300,o,5,1", sb(1, bytes({0, 0, 1, 0x2C})) + sb(2, bytes({5})) + sb(3, bytes({2})) +
                                   sb(4, bytes({1})) + noFlow},
             Case{"1200,m,6,1", sb(1, bytes({0, 0, 4, 0xB0})) + sb(2, bytes({6})) + sb(3, bytes({4})) +
                                    sb(4, bytes({1})) + noFlow},
             Case{"2400,s,8,2", sb(1, bytes({0, 0, 9, 0x60})) + sb(2, bytes({8})) + sb(3, bytes({5})) +
                                    sb(4, bytes({2})) + noFlow},
             // A value byte of 255 inside a sub-negotiation is doubled: 0x0000FF00 is 65280 baud,
             // not a real rate, so the encoder is asked directly.
         }) {
        EXPECT_EQ(link::comPortSettingsRequest(link::parsePortSettings(c.settings)), c.expected) << c.settings;
    }
    link::PortSettings odd;
    odd.baud = 0xFF00;
    EXPECT_EQ(link::comPortSettingsRequest(odd).substr(0, 10), sb(1, bytes({0, 0, 255, 255, 0})).substr(0, 10));
}

TEST(RemoteSerialTelnet, DecoderSeparatesDataFromCommands) {
    struct Case {
        const char* what;
        std::string in, data, reply;
    };
    const Case cases[] = {
        {"plain data", "Ax 12\n", "Ax 12\n", ""},
        {"doubled 255 is one data byte", bytes({'a', 255, 255, 'b'}), bytes({'a', 255, 'b'}), ""},
        {"NOP and GA vanish", bytes({'a', 255, 241, 'b', 255, 249}), "ab", ""},
        {"sub-negotiation vanishes, 255 255 inside it too", bytes({'a', 255, 250, 44, 101, 0, 255, 255, 1, 255, 240, 'b'}),
         "ab", ""},
        {"DO ECHO refused", bytes({255, 253, 1}), "", bytes({255, 252, 1})},
        {"WILL ECHO refused", bytes({255, 251, 1}), "", bytes({255, 254, 1})},
        {"confirmations of our hello are not answered", bytes({255, 253, 0, 255, 251, 0, 255, 253, 44, 255, 251, 3}),
         "", ""},
        {"DONT BINARY is confirmed once", bytes({255, 254, 0, 255, 254, 0}), "", bytes({255, 252, 0})},
    };
    for (const auto& c : cases) {
        link::TelnetDecoder d;
        d.hello();
        std::string data, reply;
        // Byte by byte: a command split over two reads must come out the same.
        for (char ch : c.in) d.feed(&ch, 1, data, reply);
        EXPECT_EQ(data, c.data) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
    }
    EXPECT_EQ(link::telnetEscape(bytes({1, 255, 2, 255, 255})), bytes({1, 255, 255, 2, 255, 255, 255, 255}));
}

TEST(RemoteSerialNames, RemoteNamesAreParsedAndBadOnesRefused) {
    struct Case {
        const char* device;
        bool ok, telnet;
        const char *host, *port;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:3001", true, false, "127.0.0.1", "3001"},
        {"rfc2217://shop-pc.local:7000", true, true, "shop-pc.local", "7000"},
        {"tcp://[::1]:65535/", true, false, "::1", "65535"},
        {"tcp://host", false, false, "", ""},
        {"tcp://:3001", false, false, "", ""},
        {"tcp://host:0", false, false, "", ""},
        {"tcp://host:65536", false, false, "", ""},
        {"tcp://host:12x", false, false, "", ""},
        {"rfc2217://[::1]3001", false, false, "", ""},
        {"tcp://host:", false, false, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(link::isRemoteDevice(c.device)) << c.device;
        if (!c.ok) {
            EXPECT_THROW(link::parseRemoteDevice(c.device), Error) << c.device;
            continue;
        }
        const auto a = link::parseRemoteDevice(c.device);
        EXPECT_EQ(a.telnet, c.telnet) << c.device;
        EXPECT_EQ(a.host, c.host) << c.device;
        EXPECT_EQ(a.port, c.port) << c.device;
    }
    EXPECT_FALSE(link::isRemoteDevice("/dev/ttyUSB0"));
    EXPECT_FALSE(link::isRemoteDevice("TCP://host:1"));
}

// Nobody listening: the open fails at once with the port's error, and the port stays closed.
TEST(RemoteSerialNames, NobodyListeningIsAClearOpenError) {
    ::setenv("KINVORA_COM1", ("tcp://127.0.0.1:" + std::to_string(freeTcpPort())).c_str(), 1);
    Kinvora lib;
    lib.setCOMPort(1);
    try {
        lib.setCOMPortOpen(true);
        FAIL() << "opened a port nobody serves";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_EQ(e.source(), "COMPortOpen");
        EXPECT_NE(e.description().find("cannot reach tcp://127.0.0.1:"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(lib.COMPortOpen());
    std::string answer;
    EXPECT_EQ(lib.SendCMDEx("A", "x", "", answer), -1);
}

// A name service that does not answer cannot hold the open for longer than
// the lookup's time-out; the error names the host and the port.
TEST(RemoteSerialNames, HostLookupIsBoundedInTime) {
    using namespace std::chrono;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const link::Resolver slow = [finished](const char*, const char* port, const addrinfo* hints, addrinfo** found) {
        std::this_thread::sleep_for(2s);
        const int rc = ::getaddrinfo("127.0.0.1", port, hints, found);
        *finished = true;
        return rc;
    };
    const auto start = steady_clock::now();
    try {
        link::lookUpHost("slow.example", "4001", "tcp://slow.example:4001", 300ms, slow);
        FAIL() << "a lookup that takes 2 s ended within 0.3 s";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_EQ(e.description(), "Host not found: cannot resolve \"slow.example\" for tcp://slow.example:4001 "
                                   "(no answer from the name service within 0.3 s)");
    }
    EXPECT_LT(steady_clock::now() - start, 1500ms);
    // The lookup left behind finishes on its own and frees what it found.
    for (int i = 0; i < 100 && !*finished; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(*finished);

    const link::Resolver quick = [](const char*, const char* port, const addrinfo* hints, addrinfo** found) {
        return ::getaddrinfo("127.0.0.1", port, hints, found);
    };
    EXPECT_NE(link::lookUpHost("quick.example", "4001", "tcp://quick.example:4001", 300ms, quick), nullptr);
}

// A name that does not resolve says so, naming the host: not "Invalid port number".
TEST(RemoteSerialNames, UnknownHostIsNamed) {
    ::setenv("KINVORA_COM1", "tcp://nonexistent.invalid:4001", 1);
    Kinvora lib;
    lib.setCOMPort(1);
    try {
        lib.setCOMPortOpen(true);
        FAIL() << "opened a port on a host that does not exist";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_EQ(e.description().rfind("Host not found: cannot resolve \"nonexistent.invalid\" for "
                                        "tcp://nonexistent.invalid:4001 (", 0), 0u)
            << e.description();
    }
    EXPECT_FALSE(lib.COMPortOpen());
}

}  // namespace
