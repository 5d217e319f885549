// Finding the machine's serial devices, mapping port numbers to them, and the
// texts of the errors when a device does not open.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "DeviceErrors.h"
#include "PortHost.h"
#include "SerialPort.h"
#include "kinvora/Kinvora.h"
#include "kinvora/SerialDevices.h"

using namespace kinvora;
namespace fs = std::filesystem;

namespace {

// A /dev and /sys of our own under a temporary folder.
class FakeTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id, so concurrent runs of the suite each get their
        // own tree. The remove_all clears whatever a run with the same pid left behind.
        root = fs::temp_directory_path() / ("kinvora-devs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // create_directories also makes dev and dev/serial. No sys folder is made here, so sys
        // exists only once legacy() has added a ttyS entry.
        fs::create_directories(root / "dev/serial/by-id");
        fs::create_directories(root / "lock");
        roots.dev = (root / "dev").string();
        roots.sys = (root / "sys").string();
        roots.lock = (root / "lock").string();
        // proc stays the live one, so holder lookups read the real process table while dev, sys
        // and lock point into the temporary tree.
        roots.proc = "/proc";
    }
    void TearDown() override {
        // A default-built DeviceRoots replaces whatever a test installed with SetDeviceRoots, so
        // those roots do not carry over into later tests.
        SetDeviceRoots(DeviceRoots{});
        fs::remove_all(root);
    }
    // The node is an empty regular file, and the listing test expects these files to be found, so
    // discovery does not require a character device.
    void node(const std::string& name) { std::ofstream(root / "dev" / name) << ""; }
    // A ttyS with sysfs entries: `driver` whether a driver is bound, `type` the UART type.
    void legacy(const std::string& name, bool driver, const char* type) {
        node(name);
        // Sysfs layout: class/tty/<name>/device always exists. device/driver exists only when a
        // driver is bound, and a type file holds the UART type number.
        const fs::path cls = root / "sys/class/tty" / name;
        fs::create_directories(cls / "device");
        if (driver) fs::create_directories(cls / "device/driver");
        // A null type writes no type file at all, which is not the same as writing "0".
        if (type) std::ofstream(cls / "type") << type << "\n";
    }
    void byId(const std::string& name, const std::string& target) {
        // The link is relative, ../../<target> from dev/serial/by-id, so it resolves to
        // dev/<target>. A target with no node gives a dangling link.
        fs::create_symlink("../../" + target, root / "dev/serial/by-id" / name);
    }
    // Absolute path inside the fake dev; FindSerialDevices reports paths in this form.
    std::string dev(const std::string& name) { return (root / "dev" / name).string(); }

    fs::path root;
    DeviceRoots roots;
};

// A pseudo-terminal pair: the slave path is a real terminal that SerialPort can open, and bytes
// written to master arrive on it as input.
struct PtyPair {
    int master = -1;
    std::string slave;
    PtyPair() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        // The slave cannot be opened until unlockpt has run. ptsname returns static storage, which
        // is copied into the string here.
        slave = ::ptsname(master);
    }
    // Closing the master hangs up the slave, which is how the PortLost test makes its device
    // disappear.
    ~PtyPair() { if (master >= 0) ::close(master); }
};

}  // namespace

TEST_F(FakeTree, FindsAdaptersAndOnlyRealLegacyPorts) {
    node("ttyUSB0");
    node("ttyACM0");
    node("ttyUSB1");
    // tty0 and ttyprintk are absent from want, so names outside the serial families are not
    // listed.
    node("tty0");
    node("ttyprintk");
    legacy("ttyS0", true, "4");     // a 16550A
    // Of the four ttyS entries only ttyS0 is expected; type 0, no bound driver and a non-numeric
    // suffix each drop an entry.
    legacy("ttyS1", true, "0");     // a name with no UART behind it
    legacy("ttyS2", false, "4");    // no driver bound
    legacy("ttySX", true, "4");     // not a ttyS<number>
    byId("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    byId("usb-Arduino__www.arduino.cc__0043_7543331-if00", "ttyACM0");
    // The target ttyUSB9 has no node, so this link yields no entry and gives no stablePath to any
    // device.
    byId("usb-Gone_Adapter_123-if00-port0", "ttyUSB9");  // dangling

    const auto found = FindSerialDevices(roots);
    // want is in the expected order of found, sorted by name: ttyACM0, ttyS0, ttyUSB0, ttyUSB1.
    // Devices with a by-id link take their description from that link's name; the rest get a
    // generic text for their family.
    struct Want { const char* name; const char* byId; const char* description; } want[] = {
        {"ttyACM0", "usb-Arduino__www.arduino.cc__0043_7543331-if00", "Arduino www.arduino.cc 0043"},
        {"ttyS0", "", "serial port"},
        {"ttyUSB0", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI FT232R USB UART"},
        {"ttyUSB1", "", "USB serial adapter"},
    };
    ASSERT_EQ(found.size(), std::size(want));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].path, dev(want[i].name));
        // An empty byId means the expected stablePath is the empty string.
        EXPECT_EQ(found[i].stablePath, *want[i].byId ? dev(std::string("serial/by-id/") + want[i].byId) : "");
        EXPECT_EQ(found[i].description, want[i].description) << want[i].name;
    }
}

TEST_F(FakeTree, NoDeviceTreeMeansNoDevices) {
    // dev points at a folder that was never created, and the result is an empty list rather than
    // an exception.
    roots.dev = (root / "nothing").string();
    EXPECT_TRUE(FindSerialDevices(roots).empty());
}

// The port map and the environment are process-wide, so this test undoes both before it ends.
TEST(PortMapping, EnvironmentThenMappingThenLegacyName) {
    ::unsetenv("KINVORA_COM9");
    // With no mapping, port n falls back to /dev/ttyS<n-1>, so 9 gives ttyS8.
    SetPortDevice(9, "");
    EXPECT_EQ(PortDevice(9), "/dev/ttyS8");
    SetPortDevice(9, "/dev/serial/by-id/usb-X_Y_1-if00-port0");
    EXPECT_EQ(PortDevice(9), "/dev/serial/by-id/usb-X_Y_1-if00-port0");
    // MappedPortDevice reports only the mapping. PortDevice resolves in the order environment,
    // mapping, legacy name.
    EXPECT_EQ(MappedPortDevice(9), "/dev/serial/by-id/usb-X_Y_1-if00-port0");
    ::setenv("KINVORA_COM9", "/dev/ttyUSB3", 1);
    // The variable wins over the mapping for as long as it is set.
    EXPECT_EQ(PortDevice(9), "/dev/ttyUSB3");
    ::unsetenv("KINVORA_COM9");
    SetPortDevice(9, "");
    EXPECT_EQ(PortDevice(9), "/dev/ttyS8");
    EXPECT_EQ(MappedPortDevice(9), "");
}

TEST(PortMapping, MappedPortOpensThatDevice) {
    PtyPair pty;
    ::unsetenv("KINVORA_COM12");
    // Mapping port 12 to the pty slave makes opening COM12 open the slave.
    SetPortDevice(12, pty.slave);
    {
        Kinvora lib;
        lib.setCOMPort(12);
        lib.setCOMPortOpen(true);
        EXPECT_TRUE(lib.COMPortOpen());
        ASSERT_EQ(::write(pty.master, "Z", 1), 1);
        // The byte the far end wrote reaches this port: it is the pty.
        char c = 0;
        // The loop polls up to 200 times with 5 ms sleeps, about one second, for the byte to cross
        // from master to slave.
        for (int i = 0; i < 200 && c != 'Z'; ++i) {
            // readByte returns a negative value when no byte is waiting, which is why the loop
            // sleeps and retries.
            int b = link::host().port().readByte();
            if (b >= 0) c = static_cast<char>(b);
            else ::usleep(5000);
        }
        EXPECT_EQ(c, 'Z');
    }
    // The mapping is removed after lib has left its scope.
    SetPortDevice(12, "");
}

TEST_F(FakeTree, MissingDeviceNamesThosePresent) {
    node("ttyUSB0");
    byId("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    // Installing the fake roots makes the error text list devices from the temporary tree.
    SetDeviceRoots(roots);
    ::unsetenv("KINVORA_COM13");
    // ttyUSB7 has no node, while ttyUSB0 does.
    SetPortDevice(13, dev("ttyUSB7"));
    Kinvora lib;
    lib.setCOMPort(13);
    try {
        lib.setCOMPortOpen(true);
        FAIL() << "opened a missing device";
    } catch (const Error& e) {
        // A missing device is reported as an invalid port number from COMPortOpen. The text names
        // the missing path and each present device with its description in parentheses.
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_EQ(e.source(), "COMPortOpen");
        EXPECT_NE(e.description().find(dev("ttyUSB7")), std::string::npos) << e.description();
        EXPECT_NE(e.description().find("not"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(dev("ttyUSB0") + " (FTDI FT232R USB UART)"), std::string::npos)
            << e.description();
    }
    // The failed open leaves the port closed.
    EXPECT_FALSE(lib.COMPortOpen());
    SetPortDevice(13, "");
}

TEST_F(FakeTree, MissingDeviceWithNothingPresentSaysSo) {
    SetDeviceRoots(roots);
    // With no nodes in the fake dev, the text says that nothing was found instead of listing
    // devices.
    const std::string text = link::notPresentText(dev("ttyUSB7"));
    EXPECT_NE(text.find("No serial devices were found"), std::string::npos) << text;
}

TEST(OpenErrors, PermissionDeniedNamesGroupAndCommand) {
    // Running as root no open is refused, so the text is checked on its own.
    const fs::path file = fs::temp_directory_path() / ("kinvora-perm-" + std::to_string(::getpid()));
    std::ofstream(file) << "";
    // The group is dialout when it exists and daemon otherwise; the test needs one of the two.
    const group* g = ::getgrnam("dialout");
    if (!g) g = ::getgrnam("daemon");
    ASSERT_NE(g, nullptr);
    const std::string name = g->gr_name;
    // An owner of -1 leaves the owner unchanged, so only the group changes, and
    // permissionDeniedText reads that group from the file.
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), g->gr_gid), 0);
    const std::string text = link::permissionDeniedText(file.string());
    // The text has already been built, so the file can go before the checks run.
    fs::remove(file);
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("sudo usermod -aG " + name + " $USER"), std::string::npos) << text;
    EXPECT_NE(text.find("log in again"), std::string::npos) << text;
}

TEST_F(FakeTree, LockFileNamesTheHolder) {
    node("ttyUSB0");
    // The lock file is LCK.. followed by the device's base name, holding the pid padded with
    // leading spaces. Here the pid is this process.
    std::ofstream(root / "lock/LCK..ttyUSB0") << "      " << ::getpid() << "\n";
    SetDeviceRoots(roots);
    std::string comm;
    // The holder text is the command name from /proc/<pid>/comm followed by "(pid N)".
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(link::deviceHolder(dev("ttyUSB0")), comm + " (pid " + std::to_string(::getpid()) + ")");
}

TEST(OpenErrors, PortHeldByAnotherProgramNamesIt) {
    PtyPair pty;
    // The child writes to ready once it holds the port, and exits only after reading from release.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's own SerialPort keeps the slave open until _exit.
        link::SerialPort held;
        held.open(pty.slave, link::PortSettings{});
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocking on ready guarantees the child holds the port before the second open is tried.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    link::SerialPort port;
    try {
        port.open(pty.slave, link::PortSettings{});
        FAIL() << "opened a held port";
    } catch (const Error& e) {
        // The refused open raises kPortInUse, and its text tags the child's pid.
        EXPECT_EQ(e.number(), serial_error::kPortInUse);
        EXPECT_NE(e.description().find("(pid " + std::to_string(child) + ")"), std::string::npos)
            << e.description();
    }
    (void)!::write(release[1], &c, 1);
    // waitpid runs only after release is written; in the other order the child would never exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    // Once the other program has gone the port opens.
    EXPECT_NO_THROW(port.open(pty.slave, link::PortSettings{}));
}

namespace {

// A child process that runs `hold` and keeps what it opened until released.
class Holder {
public:
    // The child runs hold and then blocks on release. The constructor returns only after the child
    // signals ready, so whatever hold opened is in place.
    template <class F>
    explicit Holder(F hold) {
        // If either pipe fails, pid_ stays -1, no child is forked, and the destructor skips
        // waitpid.
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // hold runs only in the child, and what it opens stays open until _exit.
            hold();
            char c = 'x';
            (void)!::write(ready_[1], &c, 1);
            (void)!::read(release_[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        (void)!::read(ready_[0], &c, 1);
    }
    // release is written before waitpid, so the child's read returns and the wait can end.
    ~Holder() {
        char c = 'x';
        (void)!::write(release_[1], &c, 1);
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
    }
    // The same "(pid N)" form the holder texts contain, so tests can search for it.
    std::string tag() const { return "(pid " + std::to_string(pid_) + ")"; }

private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
};

// Returns the thrown Error's description, or the word "opened" when the open succeeds.
std::string openError(const std::string& device) {
    link::SerialPort port;
    try {
        port.open(device, link::PortSettings{});
    } catch (const Error& e) {
        return e.description();
    }
    return "opened";
}

}  // namespace

// A simulator keeps the slave of its pseudo-terminal open too, and started
// first it comes first among the processes: the holder named must be the
// program that holds the port, not the one that serves the line.
TEST(OpenErrors, PortInUseNamesTheHolderNotThePtyServer) {
    PtyPair pty;  // this process serves the line, as kinvora-sim does
    // This process also opens the slave, so it holds the slave as well as the master.
    const int served = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(served, 0);
    {
        Holder client([&] {
            // The static object outlives the lambda, keeping the port open in the child until it
            // exits.
            static link::SerialPort held;
            held.open(pty.slave, link::PortSettings{});
        });
        const std::string text = openError(pty.slave);
        EXPECT_NE(text.find("Port in use"), std::string::npos) << text;
        // The named holder must be the client, not this process, even though this process opened
        // the slave first.
        EXPECT_NE(text.find(client.tag()), std::string::npos) << text;
    }
    {
        // A holder without a lock is found among the open descriptors, still
        // passing over the server.
        Holder plain([&] {
            // Only the slave: the server's descriptors came along with fork.
            ::close(pty.master);
            ::close(served);
            (void)!::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        });
        // This process has the slave open too but must not be the one named.
        EXPECT_EQ(link::deviceHolder(pty.slave).find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos);
        EXPECT_NE(link::deviceHolder(pty.slave).find(plain.tag()), std::string::npos) << link::deviceHolder(pty.slave);
    }
    // Only the server has it open: no holder to name.
    EXPECT_EQ(link::deviceHolder(pty.slave), "");
    ::close(served);
}

// What is at a path that is no serial port is said as it is.
TEST(OpenErrors, EachFailureSaysWhatIsAtThePath) {
    const fs::path dir = fs::temp_directory_path() / ("kinvora-paths-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string socketPath = (dir / "sock").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf truncates the path to the size of sun_path and terminates it.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    // Binding creates the socket file at socketPath.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::ofstream(dir / "file") << "x";
    // The link points at gone, which is never created.
    fs::create_symlink(dir / "gone", dir / "dangling");

    // Each case matches a substring of the description. The empty path gets its own message, and a
    // dangling link names its missing target.
    struct Case { std::string path; std::string says; } cases[] = {
        {"", "No device: the device path is empty"},
        {socketPath, "Not a serial device: " + socketPath + " is a socket."},
        {(dir / "file").string(), "Not a serial device: " + (dir / "file").string() + " is a regular file."},
        {dir.string(), "Not a serial device: " + dir.string() + " is a folder."},
        {"/dev/null", "Not a serial device: /dev/null is no terminal device."},
        {(dir / "dangling").string(), "is a link to " + (dir / "gone").string() + ", which does not exist"},
        {(dir / "missing").string(), "Not present: " + (dir / "missing").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        const std::string text = openError(c.path);
        EXPECT_NE(text.find(c.says), std::string::npos) << c.path << ": " << text;
    }
    ::close(sock);
    fs::remove_all(dir);
}

// Without a controlling terminal /dev/tty leads nowhere: that is what is said.
TEST(OpenErrors, DevTtyWithoutControllingTerminal) {
    // The child sends its text back through a pipe, because after setsid it runs in a separate
    // session.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();  // a new session has no controlling terminal
        const std::string text = openError("/dev/tty");
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    // The parent closed its own write end first, so read returns 0 once the child exits.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_NE(text.find("Not a serial device: /dev/tty stands for the controlling terminal"), std::string::npos)
        << text;
}

// KINVORA_COM<n> set to the empty text (kinvora-cli --device "") names no
// device: the port does not open, rather than /dev/ttyS<n-1> in its place.
TEST(PortMapping, EmptyDeviceOpensNothing) {
    ::setenv("KINVORA_COM15", "", 1);
    // An empty value resolves to an empty device, not to the legacy name.
    EXPECT_EQ(PortDevice(15), "");
    Kinvora lib;
    lib.setCOMPort(15);
    try {
        lib.setCOMPortOpen(true);
        FAIL() << "opened " << PortDevice(15);
    } catch (const Error& e) {
        // An empty path is reported as an invalid port number with its own text.
        EXPECT_EQ(e.number(), serial_error::kInvalidPortNumber);
        EXPECT_NE(e.description().find("No device: the device path is empty"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(lib.COMPortOpen());
    ::unsetenv("KINVORA_COM15");
    // Once the variable is unset, port 15 falls back to ttyS14.
    EXPECT_EQ(PortDevice(15), "/dev/ttyS14");
}

TEST(PortLost, VanishingDeviceIsReportedOnceAndThePortCloses) {
    std::vector<std::string> lost;
    // The handler receives the device path of a port that was lost.
    SetPortLostHandler([&lost](const std::string& device) { lost.push_back(device); });
    // The pair is held in a unique_ptr so it can be destroyed partway through the test.
    auto pty = std::make_unique<PtyPair>();
    const std::string slave = pty->slave;
    ::unsetenv("KINVORA_COM14");
    SetPortDevice(14, slave);
    Kinvora lib;
    lib.setCOMPort(14);
    lib.setCOMPortOpen(true);
    pty.reset();  // the far end goes away
    // Several reads and a write all meet the hung-up device, yet exactly one report is expected.
    for (int i = 0; i < 5; ++i) link::host().port().readByte();
    link::host().port().write("AV 1\n");
    EXPECT_FALSE(lib.COMPortOpen());
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0], slave);
    // A port closed on purpose is no loss.
    PtyPair again;
    SetPortDevice(14, again.slave);
    lib.setCOMPortOpen(true);
    // A deliberate close does not call the handler.
    lib.setCOMPortOpen(false);
    EXPECT_EQ(lost.size(), 1u);
    // The handler is cleared so it does not keep pointing at lost after this test.
    SetPortLostHandler(nullptr);
    SetPortDevice(14, "");
}
