#include "kinvora/SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "DeviceErrors.h"
#include "PortMap.h"
#include "kinvora/Error.h"

namespace fs = std::filesystem;

namespace kinvora {

namespace {

std::mutex& stateMutex() {
    static std::mutex m;
    return m;
}
DeviceRoots& roots() {
    static DeviceRoots r;
    return r;
}
PortLostHandler& lostHandler() {
    static PortLostHandler h;
    return h;
}
PortMapFiles& mapFiles() {
    static PortMapFiles f;
    return f;
}
std::map<int, std::string>& mapping() {
    static std::map<int, std::string> m;
    return m;
}

std::string readFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" -> "FTDI FT232R USB UART".
std::string describeById(std::string name) {
    for (const char* bus : {"usb-", "pci-", "platform-"})
        if (startsWith(name, bus)) { name.erase(0, std::string(bus).size()); break; }
    for (const char* tail : {"-port", "-if"}) {
        auto at = name.rfind(tail);
        if (at != std::string::npos && at > 0) name.erase(at);
    }
    // The last underscore-separated word is the adapter's serial number.
    if (auto at = name.rfind('_'); at != std::string::npos && at > 0) name.erase(at);
    // Underscores stand for blanks; a run of them for one.
    std::string text;
    for (char c : name) {
        if (c != '_') text += c;
        else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A ttyS name is a port with hardware behind it when sysfs shows a driver and
// the UART type is known (type 0 is "no UART here").
bool realLegacyPort(const DeviceRoots& r, const std::string& name) {
    const fs::path cls = fs::path(r.sys) / "class" / "tty" / name;
    std::error_code ec;
    if (!fs::exists(cls / "device" / "driver", ec)) return false;
    const std::string type = readFirstLine(cls / "type");
    return type.empty() || type != "0";
}

std::string kindOf(const std::string& name) {
    if (startsWith(name, "ttyUSB")) return "USB serial adapter";
    if (startsWith(name, "ttyACM")) return "USB modem-class serial device";
    return "serial port";
}

}  // namespace

std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& r) {
    std::map<std::string, SerialDevice> found;
    std::error_code ec;
    const fs::path dev(r.dev);
    for (const auto& entry : fs::directory_iterator(dev, ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = startsWith(name, "ttyUSB") || startsWith(name, "ttyACM");
        const bool legacy = startsWith(name, "ttyS") && name.size() > 4 &&
                            std::all_of(name.begin() + 4, name.end(), isDigit);
        if (!usb && !(legacy && realLegacyPort(r, name))) continue;
        found[entry.path().string()] = SerialDevice{entry.path().string(), "", kindOf(name)};
    }
    const fs::path byId = dev / "serial" / "by-id";
    for (const auto& entry : fs::directory_iterator(byId, ec)) {
        std::error_code linkEc;
        fs::path target = fs::read_symlink(entry.path(), linkEc);
        if (linkEc) continue;
        if (target.is_relative()) target = (byId / target).lexically_normal();
        auto it = found.find(target.string());
        if (it == found.end()) continue;  // a link to a device that has gone
        if (!it->second.stablePath.empty()) continue;  // keep the first link
        it->second.stablePath = entry.path().string();
        it->second.description = describeById(entry.path().filename().string());
    }
    std::vector<SerialDevice> out;
    for (auto& [path, d] : found) out.push_back(std::move(d));
    return out;
}

std::vector<SerialDevice> FindSerialDevices() { return FindSerialDevices(GetDeviceRoots()); }

void SetDeviceRoots(const DeviceRoots& r) {
    std::lock_guard lock(stateMutex());
    roots() = r;
}

DeviceRoots GetDeviceRoots() {
    std::lock_guard lock(stateMutex());
    return roots();
}

PortMapFiles GetPortMapFiles() {
    PortMapFiles files;
    {
        std::lock_guard lock(stateMutex());
        files = mapFiles();
    }
    if (files.system.empty()) files.system = link::kSystemPortMap;
    if (files.user.empty()) files.user = link::defaultUserPortMap();
    return files;
}

void SetPortMapFiles(const PortMapFiles& files) {
    std::lock_guard lock(stateMutex());
    mapFiles() = files;
}

void SavePortMapping(int port, const std::string& device) {
    if (port < 1 || port > 32767)
        throw Error(serial_error::kInvalidPortNumber, "VukKinvora:[SavePortMapping]", "Invalid port number");
    const PortMapFiles files = GetPortMapFiles();
    if (files.user.empty())
        throw Error(75, "VukKinvora:[SavePortMapping]", "No home folder to keep the port mapping in.");
    link::writePortMapping(files.user, port, device);
}

void SetPortDevice(int port, const std::string& device) {
    std::lock_guard lock(stateMutex());
    if (device.empty()) mapping().erase(port);
    else mapping()[port] = device;
}

namespace {

// The mapping of `port`: this process's, else the user's file, else the system's.
std::optional<PortReach> mappingOf(int port) {
    {
        std::lock_guard lock(stateMutex());
        if (auto it = mapping().find(port); it != mapping().end()) return PortReach{it->second, PortSource::Program, ""};
    }
    // The files are read anew each time: another program may have changed them.
    const PortMapFiles files = GetPortMapFiles();
    for (const auto& [file, source] : {std::pair{files.user, PortSource::UserFile},
                                       std::pair{files.system, PortSource::SystemFile}}) {
        const auto map = link::readPortMap(file);
        if (auto it = map.find(port); it != map.end()) return PortReach{it->second, source, file};
    }
    return std::nullopt;
}

}  // namespace

PortReach LookUpPort(int port) {
    const std::string var = "KINVORA_COM" + std::to_string(port);
    if (const char* dev = std::getenv(var.c_str()); dev && *dev) return {dev, PortSource::Environment, "$" + var};
    if (auto mapped = mappingOf(port)) return *mapped;
    return {"/dev/ttyS" + std::to_string(port - 1), PortSource::Default, ""};
}

std::string MappedPortDevice(int port) {
    const auto mapped = mappingOf(port);
    return mapped ? mapped->device : std::string();
}

std::string PortDevice(int port) { return LookUpPort(port).device; }

void SetPortLostHandler(PortLostHandler handler) {
    std::lock_guard lock(stateMutex());
    lostHandler() = std::move(handler);
}

std::string DeviceLabel(const SerialDevice& d) {
    return d.description.empty() ? d.path : d.path + " (" + d.description + ")";
}

namespace link {

namespace {

std::string groupOf(const std::string& device, gid_t& gid) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return {};
    gid = st.st_gid;
    if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
    return std::to_string(st.st_gid);
}

std::string programOf(const DeviceRoots& r, const std::string& pid) {
    std::string comm = readFirstLine(fs::path(r.proc) / pid / "comm");
    return (comm.empty() ? std::string("a program") : comm) + " (pid " + pid + ")";
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

}  // namespace

void portLost(const std::string& device) {
    PortLostHandler handler;
    {
        std::lock_guard lock(stateMutex());
        handler = lostHandler();
    }
    if (handler) handler(device);
}

std::string permissionDeniedText(const std::string& device) {
    gid_t gid = 0;
    const std::string group = groupOf(device, gid);
    std::string text = "Permission denied: you may not open " + device + ".";
    if (group.empty() || gid == 0) return text + " Ask the administrator for access to it.";
    return text + " It belongs to the group \"" + group + "\"; add yourself to it with `sudo usermod -aG " +
           group + " $USER`, then log in again.";
}

std::string deviceHolder(const std::string& device) {
    const DeviceRoots r = GetDeviceRoots();
    std::error_code ec;
    // UUCP-style lock file: LCK..ttyUSB0 holding the owner's pid.
    const fs::path lockFile = fs::path(r.lock) / ("LCK.." + fs::path(device).filename().string());
    if (fs::exists(lockFile, ec)) {
        std::string pid = readFirstLine(lockFile);
        pid.erase(0, pid.find_first_not_of(' '));
        pid.erase(std::find_if(pid.begin(), pid.end(), [](char c) { return !isDigit(c); }), pid.end());
        if (allDigits(pid) && fs::exists(fs::path(r.proc) / pid, ec)) return programOf(r, pid);
    }
    const fs::path wanted = fs::weakly_canonical(device, ec);
    for (const auto& proc : fs::directory_iterator(r.proc, ec)) {
        const std::string pid = proc.path().filename().string();
        if (!allDigits(pid)) continue;
        std::error_code fdEc;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fdEc)) {
            std::error_code linkEc;
            const fs::path target = fs::read_symlink(fd.path(), linkEc);
            if (!linkEc && (target == wanted || target == fs::path(device))) return programOf(r, pid);
        }
    }
    return {};
}

std::string inUseText(const std::string& device) {
    const std::string holder = deviceHolder(device);
    if (holder.empty()) return "Port in use: " + device + " is open in another program; close it and retry.";
    return "Port in use: " + device + " is held by " + holder + "; close that program and retry.";
}

std::string notPresentText(const std::string& device) {
    std::string text = "Not present: " + device + " does not exist (is the adapter plugged in?).";
    const auto devices = FindSerialDevices();
    if (devices.empty()) return text + " No serial devices were found.";
    text += " Serial devices present:";
    for (std::size_t i = 0; i < devices.size(); ++i)
        text += (i ? ", " : " ") + DeviceLabel(devices[i]);
    return text + ".";
}

}  // namespace link

}  // namespace kinvora
