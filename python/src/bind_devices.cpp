// The machine's serial devices and the device behind each port number.
#include "Bind.h"
#include "kinvora/SerialDevices.h"

namespace vukkinvora {

void bindDevices(py::module_& m) {
    py::object type = py::module_::import("collections").attr("namedtuple")(
        "SerialDevice", py::make_tuple("path", "stablePath", "description", "label"),
        py::arg("module") = "vukkinvora");
    type.attr("__doc__") = "A serial device of this machine: its node, its /dev/serial/by-id link or \"\", "
                           "what it is, and the node with what it is as one label.";
    m.attr("SerialDevice") = type;
    py::handle deviceType = type;

    m.def(
        "FindSerialDevices",
        [deviceType] {
            py::list found;
            for (const auto& d : kinvora::FindSerialDevices())
                found.append(deviceType(lineText(d.path), lineText(d.stablePath), lineText(d.description),
                                        lineText(kinvora::DeviceLabel(d))));
            return found;
        },
        "The serial devices present (USB adapters and ttyS ports with hardware), sorted by path: a list "
        "of SerialDevice(path, stablePath, description, label).");
    m.def("SetPortDevice", &kinvora::SetPortDevice, py::arg("port"), py::arg("device"),
          "Maps port number `port` (1 and up) to `device`; \"\" removes the mapping. "
          "$KINVORA_COM<n> still wins over it.");
    m.def("MappedPortDevice", &kinvora::MappedPortDevice, py::arg("port"), "The mapping set for `port`, or \"\".");
    m.def("PortDevice", &kinvora::PortDevice, py::arg("port"),
          "The device port `port` opens: $KINVORA_COM<n>, else the mapping, else /dev/ttyS<n-1>.");
}

}  // namespace vukkinvora
