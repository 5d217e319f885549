// kinvora-cli ports: the serial devices of this machine and the device each
// port number reaches.
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "CliCommands.h"
#include "kinvora/SerialDevices.h"

namespace kinvora::cli {

namespace {

// Where the device of port n comes from.
std::string origin(int n) {
    const std::string var = "KINVORA_COM" + std::to_string(n);
    if (std::getenv(var.c_str())) return "from " + var;
    if (!MappedPortDevice(n).empty()) return "mapped";
    return "default";
}

}  // namespace

int cmdPorts(const Args& args) {
    if (!args.empty()) {
        std::cerr << "usage: kinvora-cli ports\n";
        return 2;
    }
    const auto devices = FindSerialDevices();
    std::cout << "Serial devices found:\n";
    if (devices.empty()) std::cout << "  none\n";
    for (const auto& d : devices) {
        std::cout << "  " << DeviceLabel(d) << '\n';
        if (!d.stablePath.empty()) std::cout << "      " << d.stablePath << '\n';
    }
    std::cout << "Port numbers:\n";
    for (int n = 1; n <= 16; ++n) {
        const std::string device = PortDevice(n);
        struct stat st {};
        // A remote port (tcp://, rfc2217://) is only known to be there once it opens.
        const bool present = device.find("://") != std::string::npos || ::stat(device.c_str(), &st) == 0;
        std::cout << "  COM" << n << (n < 10 ? "  " : " ") << device << "  ("
                  << (present ? "" : "not present, ") << origin(n) << ")\n";
    }
    return 0;
}

}  // namespace kinvora::cli
