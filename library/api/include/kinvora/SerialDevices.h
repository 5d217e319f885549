#pragma once
// The serial devices of this machine, and which device each port number
// ("COM n") reaches.
#include <functional>
#include <string>
#include <vector>

namespace kinvora {

struct SerialDevice {
    std::string path;         // the device node, e.g. /dev/ttyUSB0
    std::string stablePath;   // its /dev/serial/by-id link when there is one, else empty
    std::string description;  // adapter maker and model, or the kind of port
};

// Where devices are looked for; tests and sandboxes point these at a fake tree.
struct DeviceRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
    std::string lock = "/var/lock";
};

// The serial devices present: USB adapters (ttyUSB*, ttyACM*, with maker and
// model from their by-id names) and the ttyS* ports that have hardware behind
// them. Sorted by path.
std::vector<SerialDevice> FindSerialDevices();
std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& roots);

// Roots used by FindSerialDevices() and by the texts of open errors.
void SetDeviceRoots(const DeviceRoots& roots);
DeviceRoots GetDeviceRoots();

// Maps port number `port` (1 and up) to `device`; an empty device removes the
// mapping. $KINVORA_COM<n> still wins over it.
void SetPortDevice(int port, const std::string& device);
// The mapping set for `port`, or empty.
std::string MappedPortDevice(int port);
// The device port `port` opens: $KINVORA_COM<n> (when set, even to the empty
// text, which no port opens), else the mapping, else /dev/ttyS<n-1>.
std::string PortDevice(int port);

// Called on the thread that used the port when the open port's device goes
// away (adapter unplugged, far end hung up); the port is closed by then and
// transactions return "port not open". An empty handler removes it.
using PortLostHandler = std::function<void(const std::string& device)>;
void SetPortLostHandler(PortLostHandler handler);

// "/dev/ttyUSB0 (FTDI FT232R USB UART)": the device and its description.
std::string DeviceLabel(const SerialDevice& device);

}  // namespace kinvora
