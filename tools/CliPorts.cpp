// kinvora-cli ports, map and unmap: the serial devices of this machine, the
// device each port number reaches, and the user's port mapping.
#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <string>

#include "CliCommands.h"
#include "CliOutput.h"
#include "kinvora/SerialDevices.h"

namespace kinvora::cli {

namespace {

constexpr int kPortCount = 16;

// Where the device of a port number comes from, as `ports` shows it.
std::string origin(const PortReach& reach) {
    switch (reach.source) {
        case PortSource::Environment: return "from " + reach.origin.substr(1);
        case PortSource::Program: return "mapped";
        case PortSource::UserFile:
        case PortSource::SystemFile: return "mapped in " + reach.origin;
        case PortSource::Default: return "default";
    }
    return {};
}

const char* sourceWord(PortSource source) {
    switch (source) {
        case PortSource::Environment: return "environment";
        case PortSource::Program: return "program";
        case PortSource::UserFile: return "user";
        case PortSource::SystemFile: return "system";
        case PortSource::Default: return "default";
    }
    return "";
}

bool present(const std::string& device) {
    struct stat st {};
    // A remote port (tcp://, rfc2217://) is only known to be there once it opens.
    return device.find("://") != std::string::npos || ::stat(device.c_str(), &st) == 0;
}

// The port number of `map N ...` and `unmap N`, or 0 after a usage error.
int portArgument(const char* command, const std::string& word) {
    int port = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), port);
    if (ec != std::errc() || end != word.data() + word.size() || port < 1 || port > kPortCount) {
        usageError(std::string(command) + ": the port number must be 1 to 16, not '" + word + "'");
        return 0;
    }
    return port;
}

// Stores the mapping and says what the port reaches now.
int storeMapping(int port, const std::string& device) {
    try {
        SavePortMapping(port, device);
    } catch (const Error& e) {
        std::cerr << "kinvora-cli: " << e.description() << '\n';
        if (jsonOutput()) std::cout << JsonObject().text("error", e.description()).str() << '\n';
        return 1;
    }
    const PortReach reach = LookUpPort(port);
    if (jsonOutput()) {
        std::cout << JsonObject()
                         .integer("port", port)
                         .text("device", reach.device)
                         .text("source", sourceWord(reach.source))
                         .text("file", GetPortMapFiles().user)
                         .str()
                  << '\n';
        return 0;
    }
    std::cout << "COM" << port << "  " << reach.device << "  (" << origin(reach) << ")\n";
    if (!device.empty() && reach.source == PortSource::Environment)
        std::cerr << "note: $KINVORA_COM" << port << " is set and wins over the mapping\n";
    return 0;
}

}  // namespace

int cmdPorts(const Args& args) {
    if (!args.empty()) return usageError("ports takes no arguments, not '" + args[0] + "'");
    const auto devices = FindSerialDevices();
    if (jsonOutput()) {
        std::vector<std::string> found, ports;
        for (const auto& d : devices)
            found.push_back(JsonObject()
                                .text("path", d.path)
                                .text("stablePath", d.stablePath)
                                .text("description", d.description)
                                .str());
        for (int n = 1; n <= kPortCount; ++n) {
            const PortReach reach = LookUpPort(n);
            ports.push_back(JsonObject()
                                .integer("port", n)
                                .text("device", reach.device)
                                .boolean("present", present(reach.device))
                                .text("source", sourceWord(reach.source))
                                .text("origin", reach.origin)
                                .str());
        }
        std::cout << JsonObject().raw("devices", jsonArray(found)).raw("ports", jsonArray(ports)).str() << '\n';
        return 0;
    }
    std::cout << "Serial devices found:\n";
    if (devices.empty()) std::cout << "  none\n";
    for (const auto& d : devices) {
        std::cout << "  " << DeviceLabel(d) << '\n';
        if (!d.stablePath.empty()) std::cout << "      " << d.stablePath << '\n';
    }
    std::cout << "Port numbers:\n";
    for (int n = 1; n <= kPortCount; ++n) {
        const PortReach reach = LookUpPort(n);
        std::cout << "  COM" << n << (n < 10 ? "  " : " ") << reach.device << "  ("
                  << (present(reach.device) ? "" : "not present, ") << origin(reach) << ")\n";
    }
    return 0;
}

int cmdMap(const Args& args) {
    if (args.size() != 2) return usageError("map needs a port number and a device: map N DEVICE");
    const int port = portArgument("map", args[0]);
    if (!port) return 2;
    if (args[1].empty()) return usageError("map: the device is empty (unmap N removes a mapping)");
    return storeMapping(port, args[1]);
}

int cmdUnmap(const Args& args) {
    if (args.size() != 1) return usageError("unmap needs one port number: unmap N");
    const int port = portArgument("unmap", args[0]);
    if (!port) return 2;
    return storeMapping(port, "");
}

}  // namespace kinvora::cli
