#pragma once
// The serial devices of this machine, and which device each port number
// ("COM n") reaches.
#include "kinvora/Export.h"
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
KINVORA_API std::vector<SerialDevice> FindSerialDevices();
KINVORA_API std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& roots);

// Roots used by FindSerialDevices() and by the texts of open errors.
KINVORA_API void SetDeviceRoots(const DeviceRoots& roots);
KINVORA_API DeviceRoots GetDeviceRoots();

// The port mapping every program shares: "COM<n> = device" lines in the
// user's file ($XDG_CONFIG_HOME/kinvora/ports.conf, else
// ~/.config/kinvora/ports.conf), over the system-wide /etc/kinvora/ports.conf.
struct PortMapFiles {
    std::string system;
    std::string user;
};
// The files in use; tests and sandboxes point them elsewhere (an empty name
// sets the default back).
KINVORA_API PortMapFiles GetPortMapFiles();
KINVORA_API void SetPortMapFiles(const PortMapFiles& files);
// Stores `device` for port `port` (1 and up) in the user's file; an empty
// device removes the user's mapping. Raises kinvora::Error when the port is
// no port number, the device holds control characters or the file cannot be written.
KINVORA_API void SavePortMapping(int port, const std::string& device);

// Maps `port` to `device` for this process only, over the files; an empty
// device removes it. $KINVORA_COM<n> still wins over it.
KINVORA_API void SetPortDevice(int port, const std::string& device);
// The device mapped to `port` (this process's mapping, else the user's file,
// else the system's), or empty.
KINVORA_API std::string MappedPortDevice(int port);

// Where the device of a port number comes from.
enum class PortSource { Environment, Program, UserFile, SystemFile, Default };
struct PortReach {
    std::string device;
    PortSource source = PortSource::Default;
    std::string origin;  // "$KINVORA_COM1", the mapping file, or empty
};
// The device port `port` opens: $KINVORA_COM<n> (when set, even to the empty
// text, which no port opens), else the mapping, else /dev/ttyS<n-1>; and where
// that came from.
KINVORA_API PortReach LookUpPort(int port);
// LookUpPort(port).device.
KINVORA_API std::string PortDevice(int port);

// Called on the thread that used the port when the open port's device goes
// away (adapter unplugged, far end hung up); the port is closed by then and
// transactions return "port not open". An empty handler removes it.
using PortLostHandler = std::function<void(const std::string& device)>;
KINVORA_API void SetPortLostHandler(PortLostHandler handler);

// "/dev/ttyUSB0 (FTDI FT232R USB UART)": the device and its description.
KINVORA_API std::string DeviceLabel(const SerialDevice& device);

}  // namespace kinvora
