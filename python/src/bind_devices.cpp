// The machine's serial devices and the device behind each port number.
#include <sys/stat.h>

#include "Bind.h"
#include "kinvora/SerialDevices.h"

namespace vukkinvora {

// Registers the SerialDevice and PortInfo named-tuple types on the module and binds the device and
// port-mapping functions. Each type is created once here, and the lambdas capture it as a handle.
void bindDevices(py::module_& m) {
    py::object type = py::module_::import("collections").attr("namedtuple")(
        "SerialDevice", py::make_tuple("path", "stablePath", "description", "label"),
        py::arg("module") = "vukkinvora");
    type.attr("__doc__") = "A serial device of this machine: its node, its /dev/serial/by-id link or \"\", "
                           "what it is, and the node with what it is as one label.";
    m.attr("SerialDevice") = type;
    // A handle holds no reference; the module attribute set just above keeps the type alive for
    // the lambda.
    py::handle deviceType = type;

    m.def(
        "FindSerialDevices",
        [deviceType] {
            py::list found;
            // Every text goes through lineText, so bytes in a device name that are not UTF-8 come
            // back as surrogates instead of raising.
            for (const auto& d : kinvora::FindSerialDevices())
                found.append(deviceType(lineText(d.path), lineText(d.stablePath), lineText(d.description),
                                        lineText(kinvora::DeviceLabel(d))));
            return found;
        },
        "The serial devices present (USB adapters and ttyS ports with hardware), sorted by path: a list "
        "of SerialDevice(path, stablePath, description, label).");
    m.def("SetPortDevice", &kinvora::SetPortDevice, py::arg("port"), py::arg("device"),
          "Maps port number `port` (1 and up) to `device` for this process only, over the mapping "
          "file; \"\" removes it. $KINVORA_COM<n> still wins over it.");
    m.def("MappedPortDevice", &kinvora::MappedPortDevice, py::arg("port"),
          "The device mapped to `port` (this process's, the user's file, the system's), or \"\".");
    m.def("SavePortMapping", &kinvora::SavePortMapping, py::arg("port"), py::arg("device"),
          "Stores `device` for `port` in the user's mapping file, shared with the panel and kinvora-cli; "
          "\"\" removes the mapping. Raises vukkinvora.Error when the file cannot be written.");
    m.def(
        "PortMapFiles", [] {
            const auto files = kinvora::GetPortMapFiles();
            // A plain tuple, system file first and then the user's file.
            return py::make_tuple(lineText(files.system), lineText(files.user));
        },
        "The mapping files in use: (system-wide, user's).");

    py::object reachType = py::module_::import("collections").attr("namedtuple")(
        "PortInfo", py::make_tuple("port", "device", "present", "source", "origin"), py::arg("module") = "vukkinvora");
    reachType.attr("__doc__") = "What a port number reaches: the device, whether it is there, where the device "
                                "comes from (\"environment\", \"program\", \"user\", \"system\" or \"default\") "
                                "and the variable or file that says so.";
    m.attr("PortInfo") = reachType;
    py::handle infoType = reachType;
    // LookUpPort and ports share this lambda, so both report a port the same way.
    auto info = [infoType](int port) {
        const kinvora::PortReach reach = kinvora::LookUpPort(port);
        // A name is picked by the source's integer value, so this order has to follow the order of
        // the source values.
        static const char* const sources[] = {"environment", "program", "user", "system", "default"};
        struct stat st {};
        // A device containing "://" counts as present without a check; any other device is present
        // when stat finds its path, as with a /dev/ttyS0 node that exists.
        const bool present =
            reach.device.find("://") != std::string::npos || ::stat(reach.device.c_str(), &st) == 0;
        return infoType(port, lineText(reach.device), present, sources[static_cast<int>(reach.source)],
                        lineText(reach.origin));
    };
    m.def("LookUpPort", info, py::arg("port"), "What port number `port` reaches, as a PortInfo.");
    m.def(
        "ports",
        [info] {
            py::list all;
            // Ports 1 through 16 inclusive, giving 16 PortInfo entries in port order.
            for (int n = 1; n <= 16; ++n) all.append(info(n));
            return all;
        },
        "What COM1 to COM16 reach, as the panel's connection dialog and `kinvora-cli ports` show it: "
        "a list of PortInfo.");
    m.def("PortDevice", &kinvora::PortDevice, py::arg("port"),
          "The device port `port` opens: $KINVORA_COM<n>, else the mapping, else /dev/ttyS<n-1>.");
}

}  // namespace vukkinvora
