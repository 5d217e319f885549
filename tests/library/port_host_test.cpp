// The port properties of the front object and the serial port service.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "PortHost.h"
#include "SerialPort.h"
#include "SimFixture.h"

using namespace kinvora;

TEST(PortHost, NewHostHasInitialValues) {
    Kinvora lib;
    EXPECT_EQ(lib.COMPort(), 1);
    EXPECT_EQ(lib.COMSettings(), "9600,n,8,1");
    EXPECT_FALSE(lib.COMPortOpen());
}

TEST(PortHost, SettingsTextIsParsed) {
    // Each case is a settings text and, when it is accepted, the fields expected after parsing.
    // Parity comes back lower-case, so "E" gives 'e'. Each refused text has one fault: three
    // fields, parity x, rate 9601, nine data bits, three stop bits, empty text, or five fields.
    struct Case { const char* text; bool ok; int baud = 0; char parity = 0; int data = 0; int stop = 0; } cases[] = {
        {"9600,n,8,1", true, 9600, 'n', 8, 1},
        {"19200,E,7,2", true, 19200, 'e', 7, 2},
        {"115200,m,8,1", true, 115200, 'm', 8, 1},
        {"300,s,5,1", true, 300, 's', 5, 1},
        {"9600,n,8", false},
        {"9600,x,8,1", false},
        {"9601,n,8,1", false},
        {"9600,n,9,1", false},
        {"9600,n,8,3", false},
        {"", false},
        {"9600,n,8,1,1", false},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            auto s = link::parsePortSettings(c.text);
            EXPECT_EQ(s.baud, c.baud) << c.text;
            EXPECT_EQ(s.parity, c.parity) << c.text;
            EXPECT_EQ(s.dataBits, c.data) << c.text;
            EXPECT_EQ(s.stopBits, c.stop) << c.text;
        } else {
            EXPECT_THROW(link::parsePortSettings(c.text), Error) << c.text;
        }
    }
}

TEST(PortHost, BadSettingsRaiseWithPropertySource) {
    Kinvora lib;
    try {
        // A refused text raises with the property's name as the source and kInvalidSettings, and
        // the settings held before stay in place.
        lib.setCOMSettings("fast,n,8,1");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.source(), "COMSettings");
        EXPECT_EQ(e.number(), serial_error::kInvalidSettings);
    }
    EXPECT_EQ(lib.COMSettings(), "9600,n,8,1");
}

// KINVORA_COM7 maps port 7 to a path that does not exist, so the open fails with
// kInvalidPortNumber. Setting lineFree to false beforehand shows that the failed open leaves the
// flag alone.
TEST(PortHost, OpeningAMissingPortRaisesAndStaysClosed) {
    ::setenv("KINVORA_COM7", "/nonexistent/tty", 1);
    Kinvora lib;
    lib.setCOMPort(7);
    // A failed open leaves the line-free flag as it was.
    link::host().lineFree = false;
    try {
        lib.setCOMPortOpen(true);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.source(), "COMPortOpen");
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
    }
    EXPECT_FALSE(lib.COMPortOpen());
    EXPECT_FALSE(link::host().lineFree);
}

class PortHostOnSim : public test::SimTest {};

// Writing either the settings or the port number closes an open port. The port is reopened between
// the two writes so that each write is checked on its own.
TEST_F(PortHostOnSim, WritingPortOrSettingsClosesTheOpenPort) {
    ASSERT_TRUE(lib->COMPortOpen());
    lib->setCOMSettings("19200,n,8,1");
    EXPECT_FALSE(lib->COMPortOpen());
    lib->setCOMPortOpen(true);
    lib->setCOMPort(1);
    EXPECT_FALSE(lib->COMPortOpen());
}

TEST_F(PortHostOnSim, OpeningAnOpenPortRaises) {
    try {
        lib->setCOMPortOpen(true);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.source(), "COMPortOpen");
        EXPECT_EQ(e.number(), serial_error::kPortAlreadyOpen);
    }
    EXPECT_TRUE(lib->COMPortOpen());
}

// Closing a port that is already closed raises nothing, yet it still sets lineFree back to true,
// as the forced false shows.
TEST_F(PortHostOnSim, ClosingAClosedPortIsQuiet) {
    lib->setCOMPortOpen(false);
    link::host().lineFree = false;
    EXPECT_NO_THROW(lib->setCOMPortOpen(false));
    EXPECT_FALSE(lib->COMPortOpen());
    EXPECT_TRUE(link::host().lineFree);
}

// The fixture's front object already holds the pseudo-terminal, so a second SerialPort that opens
// the same slave path is refused with kPortInUse.
TEST_F(PortHostOnSim, SecondOpenerGetsPortInUse) {
    link::SerialPort other;
    try {
        other.open(sim->slavePath(), {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), serial_error::kPortInUse);
    }
}

// The new front object finds the port already open, so the port is shared by all front objects.
// Destroying that one closes the port for lib too and resets the settings to their initial text.
TEST_F(PortHostOnSim, TerminatingAnyFrontObjectClosesThePort) {
    auto second = std::make_unique<Kinvora>();
    EXPECT_TRUE(second->COMPortOpen());
    second.reset();
    EXPECT_FALSE(lib->COMPortOpen());
    // The re-created host starts over with its initial values.
    EXPECT_EQ(lib->COMSettings(), "9600,n,8,1");
}
