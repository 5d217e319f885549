// The front object Kinvora.
#include <any>
#include <memory>

#include "Bind.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Kinvora.h"

namespace vukkinvora {

namespace {

using kinvora::Kinvora;

// Key in the instance __dict__ that holds the current DebugComm handler; when the key is absent
// there is no handler.
constexpr const char* kDebugCommSlot = "_DebugComm";
// Key whose presence marks that the C++ callback is already installed for this object, so later
// assignments only change the value under the slot key.
constexpr const char* kDebugCommHooked = "_DebugCommHooked";

// A progress display given from Python: any object with the attributes Max,
// Min and Value. A failing attribute is reported as unraisable and read as 0.
class PyProgress final : public kinvora::ProgressObject {
public:
    explicit PyProgress(py::object target) : target_(std::move(target)) {}
    // The reference is dropped inside the GIL scope on purpose: member destructors run after the
    // body, when gil_scoped_acquire has already let go of the lock, and a Python reference must
    // not be released without the GIL.
    ~PyProgress() override {
        py::gil_scoped_acquire gil;
        target_ = py::object();
    }
    // Every getter and setter goes through get or set, which take the GIL themselves, so their
    // caller need not hold it.
    float Max() const override { return get("Max"); }
    void setMax(float value) override { set("Max", value); }
    float Min() const override { return get("Min"); }
    void setMin(float value) override { set("Min", value); }
    float Value() const override { return get("Value"); }
    void setValue(float value) override { set("Value", value); }

    // Only checks that the three attributes exist, not their types; an attribute that later fails
    // to convert to float reads as 0.
    static bool fits(const py::handle& o) {
        return py::hasattr(o, "Max") && py::hasattr(o, "Min") && py::hasattr(o, "Value");
    }

private:
    // Example: Value = 3 reads as 3.0; Value = "abc" throws py::cast_error, which is dropped
    // without a report and reads as 0.0; a property whose getter raises is reported through
    // sys.unraisablehook and also reads as 0.0.
    float get(const char* name) const {
        py::gil_scoped_acquire gil;
        try {
            return target_.attr(name).cast<float>();
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("vukkinvora progress object");
        } catch (const py::cast_error&) {
        }
        return 0.0f;
    }
    // An assignment that raises, such as one to a read-only property, is reported as unraisable
    // and set returns normally.
    void set(const char* name, float value) {
        py::gil_scoped_acquire gil;
        try {
            target_.attr(name) = value;
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("vukkinvora progress object");
        }
    }
    py::object target_;
};

// self arrives as py::object rather than Kinvora& so that the instance __dict__ can be reached;
// the same function serves the DebugComm setter and onDebugComm.
void setDebugComm(py::object self, py::object handler) {
    auto& lib = self.cast<Kinvora&>();
    py::object dict = py::getattr(self, "__dict__");
    // None removes the handler, and pop with a default does not raise when none was set; the C++
    // callback stays installed and from then on finds no handler.
    if (handler.is_none()) {
        dict.attr("pop")(kDebugCommSlot, py::none());
        return;
    }
    if (!PyCallable_Check(handler.ptr()))
        throw py::type_error("DebugComm takes a callable(strRequest, strAnswer) or None");
    // The object's own dictionary holds the handler, so that a handler that
    // refers back to the object forms a cycle the collector can break.
    dict[kDebugCommSlot] = handler;
    // The callback is installed only on the first assignment of a callable; each later one just
    // replaces the value under kDebugCommSlot.
    if (dict.contains(kDebugCommHooked)) return;
    // Hooked once and never replaced: a handler may reassign DebugComm while it runs.
    dict[kDebugCommHooked] = true;
    // The lambda keeps this pointer without taking a reference, so the callback stored in the C++
    // object does not keep its own Python owner alive.
    PyObject* owner = self.ptr();  // lives as long as the C++ object it owns
    lib.onDebugComm([owner](std::string& request, std::string& answer) {
        py::gil_scoped_acquire gil;
        try {
            // The handler is looked up at every exchange, so one assigned, replaced or removed
            // after hooking takes effect from the next exchange; a missing key gives None and
            // nothing is called.
            py::object h = py::getattr(py::handle(owner), "__dict__").attr("get")(kDebugCommSlot);
            if (!h.is_none()) h(lineText(request), lineText(answer));
        } catch (py::error_already_set& e) {
            // The transaction is over; its result still reaches the caller.
            e.discard_as_unraisable("vukkinvora DebugComm handler");
        }
    });
}

// Returns None when no handler was ever set or after it was cleared, because dict.get defaults to
// None.
py::object getDebugComm(py::object self) {
    return py::getattr(self, "__dict__").attr("get")(kDebugCommSlot);
}

// Entries go in in the order entries() yields them, and Python dicts keep insertion order; a key
// that repeats keeps its first position with the last value.
py::dict toDict(const kinvora::NetList& list) {
    py::dict d;
    for (const auto& [key, value] : list.entries()) d[lineText(key)] = lineText(value);
    return d;
}

}  // namespace

void bindKinvora(py::module_& m) {
    py::handle resetType = resultType(m, "RS232ResetResult", {"strLastDevAddress"},
                                      "Result of Kinvora.RS232_ResetBoards: the result code and the "
                                      "address after the last board of the chain.");
    py::handle sendType = resultType(m, "SendResult", {"CMDAnswer"},
                                     "Result of Kinvora.SendCMDEx: the result code (0 done, -1 port "
                                     "closed, -2 line busy, -3 time-out, -4 bad echo) and the answer.");
    py::handle scanType = resultType(m, "ScanResult", {"dicNetList", "sngTimeScan"},
                                     "Result of Kinvora.RS485_ScanNetEx: the result (None, or -1 when the port "
                                     "was closed or lost during the scan), the net list "
                                     "as a dict of address to \"PRESENT\" or \"\" in address order, and "
                                     "the time the scan took in seconds.");

    // LibModeEnum exists only because the module runs its Python part before bindKinvora; the
    // getter returns LibModeEnum(value), so Python sees eLibNormal or eLibExport, and an int that
    // is not a member raises ValueError.
    py::handle libMode = m.attr("LibModeEnum");

    m.def("aboutText", &kinvora::aboutText, "The About text of the library (name, version, date).");

    // py::dynamic_attr gives each instance the __dict__ in which DebugComm keeps its handler; the
    // __dict__ lookups in setDebugComm and getDebugComm depend on it.
    py::class_<Kinvora>(m, "Kinvora", py::dynamic_attr(),
                        "The library's front object. All front objects of a process share one port, "
                        "one line, one library mode and one pair of command objects.")
        .def(py::init<>())
        .def("About", waking(&Kinvora::About), "Shows the About text (on stderr without a window).")
        .def("Info_GetVersion", &Kinvora::Info_GetVersion)
        .def("Info_GetLibName", &Kinvora::Info_GetLibName)
        .def("Info_GetUpdateDate", &Kinvora::Info_GetUpdateDate)
        .def_property(
            "LibMode", [libMode](const Kinvora& k) { return libMode(static_cast<int32_t>(k.LibMode())); },
            waking(&Kinvora::setLibMode), "0 normal, 1 export (board commands send nothing); other values are ignored.")
        .def_property("COMSettings", &Kinvora::COMSettings, waking(&Kinvora::setCOMSettings),
                      "Line settings such as \"9600,n,8,1\".")
        .def_property("COMPort", &Kinvora::COMPort, waking(&Kinvora::setCOMPort),
                      "Port number (KINVORA_COM<n> in the environment names its device).")
        .def_property("COMPortOpen", &Kinvora::COMPortOpen, waking(&Kinvora::setCOMPortOpen))
        .def_property("StopWaitEx", &Kinvora::StopWaitEx, waking(&Kinvora::setStopWaitEx),
                      "Set to True to end a WaitEx in progress.")
        .def(
            "RS232_ResetBoards",
            [resetType](Kinvora& k, const std::string& first) {
                // Created before the call, so its destructor runs on every way out of the lambda,
                // including a kinvora::Error thrown by the call.
                WakeOnExit wake;
                std::string last;
                const auto result = k.RS232_ResetBoards(last, first);
                return resetType(result, lineText(last));
            },
            py::arg("strFirstDevAddress") = "A",
            returnsDoc(resetType, "Resets the RS232 chain and hands out addresses from strFirstDevAddress."))
        .def("WaitEx", waking(&Kinvora::WaitEx), py::arg("sngMilliseconds"),
             "Waits the given milliseconds; other threads run meanwhile. StopWaitEx = True ends it.")
        .def(
            "SendCMDEx",
            [sendType](Kinvora& k, const std::string& add, const std::string& id, const std::string& params,
                       bool space, bool waitAnswer, float timeout) {
                WakeOnExit wake;
                std::string answer;
                // By default the frame has a space before the command identifier, waits for an
                // answer and gives up after 3.0 s; answer stays empty unless the call fills it.
                const int32_t result = k.SendCMDEx(add, id, params, answer, space, waitAnswer, timeout);
                return sendType(result, lineText(answer));
            },
            py::arg("CMDDevAdd"), py::arg("CMDId"), py::arg("CMDParams"), py::arg("boolSpaceBeforeCMDId") = true,
            py::arg("boolWaitAnswer") = true, py::arg("sngTimeoutAnswer") = 3.0f,
            returnsDoc(sendType, "Sends one frame."))
        .def(
            "HookProgressBarForRS485",
            [](Kinvora& k, py::object progress) {
                WakeOnExit wake;
                // An empty std::any unhooks; a fitting object is wrapped in a shared PyProgress
                // that holds a reference to it for as long as the library keeps it.
                if (progress.is_none()) k.HookProgressBarForRS485(std::any());
                else if (PyProgress::fits(progress))
                    k.HookProgressBarForRS485(std::make_shared<PyProgress>(progress));
                else k.HookProgressBarForRS485(std::any(progress.ptr()));  // the library's type mismatch
            },
            py::arg("object"),
            "Hooks a progress display for the scan: any object with the attributes Max, Min and Value "
            "(None unhooks it).")
        .def("RS485_ResetBoardsEx", waking(&Kinvora::RS485_ResetBoardsEx))
        .def("RS485_StopScanNetEx", waking(&Kinvora::RS485_StopScanNetEx),
             "Asks a running scan, or the address wait of an RS232 reset, to stop.")
        .def(
            "RS485_ScanNetEx",
            [scanType](Kinvora& k) {
                WakeOnExit wake;
                kinvora::NetList list;
                // seconds starts at 0.0 and is passed by address for the call to fill; list is
                // turned into a dict only after the call returns.
                float seconds = 0.0f;
                const auto result = k.RS485_ScanNetEx(list, &seconds);
                return scanType(result, toDict(list), seconds);
            },
            returnsDoc(scanType, "Scans the RS485 net."))
        .def_property_readonly("LateBytesDiscarded", &Kinvora::LateBytesDiscarded,
                               "Bytes discarded since start because they arrived after their "
                               "transaction had given up (late replies, the rest of an overlong reply).")
        .def_property_readonly("Stepper", &Kinvora::Stepper, "The process's one CStepper.")
        .def_property_readonly("IOController", &Kinvora::IOController, "The process's one CIOController.")
        .def_property("DebugComm", &getDebugComm, &setDebugComm,
                      "Traffic handler: a callable(strRequest, strAnswer) called after every exchange "
                      "(on the newest front object only), or None. Its exceptions are reported as "
                      "unraisable and do not reach the transaction.")
        .def("onDebugComm", &setDebugComm, py::arg("handler"), "Sets DebugComm.");
}

}  // namespace vukkinvora
