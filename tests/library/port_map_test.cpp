// The port mapping file every program shares: what each port number reaches,
// in which order the sources count, and how a mapping is stored and removed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PortMap.h"
#include "kinvora/Error.h"
#include "kinvora/SerialDevices.h"

using namespace kinvora;
namespace fs = std::filesystem;

namespace {

// Reads the whole file into one string. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PortMapFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder named after the process id. The folder is removed first so
        // that files left by an earlier run cannot count.
        dir = fs::temp_directory_path() / ("kinvora-portmap-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "etc");
        system = dir / "etc/ports.conf";
        // The user file's folder is left absent so that a save has to create it.
        user = dir / "config/kinvora/ports.conf";  // its folder does not exist yet
        SetPortMapFiles({system.string(), user.string()});
        // Ports 2 to 4 lose any environment variable and any program mapping, so only the two
        // files and the default decide these tests.
        for (int n : {2, 3, 4}) {
            ::unsetenv(("KINVORA_COM" + std::to_string(n)).c_str());
            SetPortDevice(n, "");
        }
    }
    void TearDown() override {
        SetPortMapFiles({});
        fs::remove_all(dir);
    }
    fs::path dir, system, user;
};

}  // namespace

TEST_F(PortMapFile, ReadsComLinesAndSkipsTheRest) {
    std::ofstream(system) << "# comment\n"
                             "COM2 = /dev/ttyUSB2\n"
                             "  com3=/dev/serial/by-id/usb-X_Y-if00-port0  \r\n"
                             "COM = /dev/nothing\n"
                             "COMx = /dev/nothing\n"
                             "COM0 = /dev/nothing\n"
                             "COM4 =\n"
                             "no equals sign\n"
                             "COM5 = tcp://localhost:4001\n";
    const auto map = link::readPortMap(system.string());
    const std::map<int, std::string> want = {
        {2, "/dev/ttyUSB2"}, {3, "/dev/serial/by-id/usb-X_Y-if00-port0"}, {5, "tcp://localhost:4001"}};
    EXPECT_EQ(map, want);
    EXPECT_TRUE(link::readPortMap((dir / "missing").string()).empty());
}

// Precedence traced port by port. Port 4 is in no file and falls to the default /dev/ttyS3. Port 3
// is only in the system file. Port 2 is in both files and the user's wins. A program mapping then
// beats the user file, and the environment variable beats everything, with "$KINVORA_COM2" as its
// origin.
TEST_F(PortMapFile, EnvironmentThenProgramThenUserThenSystemThenDefault) {
    std::ofstream(system) << "COM2 = /dev/system2\nCOM3 = /dev/system3\n";
    SavePortMapping(2, "/dev/user2");
    EXPECT_EQ(LookUpPort(4).device, "/dev/ttyS3");
    EXPECT_EQ(LookUpPort(4).source, PortSource::Default);
    EXPECT_EQ(LookUpPort(3).device, "/dev/system3");
    EXPECT_EQ(LookUpPort(3).source, PortSource::SystemFile);
    EXPECT_EQ(LookUpPort(3).origin, system.string());
    EXPECT_EQ(LookUpPort(2).device, "/dev/user2");  // the user's over the system's
    EXPECT_EQ(LookUpPort(2).source, PortSource::UserFile);
    EXPECT_EQ(LookUpPort(2).origin, user.string());
    SetPortDevice(2, "/dev/program2");
    EXPECT_EQ(LookUpPort(2).source, PortSource::Program);
    ::setenv("KINVORA_COM2", "/dev/env2", 1);
    EXPECT_EQ(LookUpPort(2).device, "/dev/env2");
    EXPECT_EQ(LookUpPort(2).origin, "$KINVORA_COM2");
    EXPECT_EQ(PortDevice(2), "/dev/env2");
    // The variable hides the mapping; the mapping is still there.
    EXPECT_EQ(MappedPortDevice(2), "/dev/program2");
    ::unsetenv("KINVORA_COM2");
    SetPortDevice(2, "");
    // With the variable and the program mapping gone, the user file's mapping shows again. Port 4
    // has no mapping, so it gives an empty string rather than the default device.
    EXPECT_EQ(MappedPortDevice(2), "/dev/user2");
    EXPECT_EQ(MappedPortDevice(4), "");
}

TEST_F(PortMapFile, StoringKeepsOtherLinesAndRemovingLeavesTheSystemsMapping) {
    fs::create_directories(user.parent_path());
    std::ofstream(user) << "# mine\nCOM3 = /dev/old3\nsomething else\n";
    std::ofstream(system) << "COM3 = /dev/system3\n";
    // Saving drops the old COM3 line, keeps the other lines in their order and appends the new
    // mappings at the end.
    SavePortMapping(3, "/dev/new3");
    SavePortMapping(4, "/dev/new4");
    EXPECT_EQ(slurp(user), "# mine\nsomething else\nCOM3 = /dev/new3\nCOM4 = /dev/new4\n");
    EXPECT_EQ(PortDevice(3), "/dev/new3");  // read anew: no restart needed
    // Saving an empty device removes the port's line, so port 3 falls back to the system file's
    // mapping.
    SavePortMapping(3, "");
    EXPECT_EQ(slurp(user), "# mine\nsomething else\nCOM4 = /dev/new4\n");
    EXPECT_EQ(LookUpPort(3).source, PortSource::SystemFile);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(user.parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(PortMapFile, FirstMappingCreatesTheFolderAndAHeader) {
    // The user folder does not exist yet, so this first save creates the folders and a file that
    // begins with the header line.
    SavePortMapping(2, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    const std::string text = slurp(user);
    EXPECT_EQ(text.rfind("# Kinvora port mapping", 0), 0u) << text;
    EXPECT_NE(text.find("\nCOM2 = /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"),
              std::string::npos);
}

// Port 0 and negative ports raise kInvalidPortNumber. A device containing a newline or CR raises
// 75, since it would break the one-mapping-per-line format. In every case the user file stays byte
// for byte the same.
TEST_F(PortMapFile, BadRequestsRaiseAndChangeNothing) {
    SavePortMapping(2, "/dev/ttyUSB0");
    const std::string before = slurp(user);
    struct Case {
        const char* what;
        int port;
        std::string device;
        int32_t number;
    } cases[] = {
        {"port 0", 0, "/dev/x", serial_error::kInvalidPortNumber},
        {"negative port", -3, "/dev/x", serial_error::kInvalidPortNumber},
        {"a newline would make a second line", 2, "/dev/x\nCOM5 = /dev/y", 75},
        {"a carriage return", 2, "/dev/x\r", 75},
    };
    for (const auto& c : cases) {
        try {
            SavePortMapping(c.port, c.device);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
        }
    }
    EXPECT_EQ(slurp(user), before);
}

TEST_F(PortMapFile, UnwritableFileRaisesWithItsName) {
    // A user file under /proc cannot be created, so the save raises 75 with that path in the
    // description.
    SetPortMapFiles({system.string(), "/proc/kinvora/ports.conf"});
    try {
        SavePortMapping(2, "/dev/ttyUSB0");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_NE(e.description().find("/proc/kinvora/ports.conf"), std::string::npos) << e.description();
    }
}

// An absolute XDG_CONFIG_HOME places the user file beneath it, while a relative one is ignored in
// favour of $HOME/.config. Both variables are saved first and restored at the end so that later
// tests see the environment unchanged.
TEST(PortMapDefaults, UserFileFollowsXdgConfigHome) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(GetPortMapFiles().user, "/somewhere/config/kinvora/ports.conf");
    EXPECT_EQ(GetPortMapFiles().system, "/etc/kinvora/ports.conf");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(GetPortMapFiles().user, "/home/someone/.config/kinvora/ports.conf");
    if (xdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}
