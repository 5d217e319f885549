// vukkinvora: the Kinvora library for Python.
#include <pybind11/eval.h>

#include "Bind.h"
#include "kinvora/Enums.h"
#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"
#include "kinvora/Version.h"

namespace {

// The exception class and the enumerations are plain Python.
constexpr const char* kPythonPart = R"PY(
import enum as _enum

class Error(Exception):
    """An error of the library: number, source and description.

    Argument errors carry -2147221504 plus the 1-based position of the argument
    in the method's argument list and a source such as "vukKROLib.SetPort".
    """

    def __init__(self, number, source, description):
        super().__init__(number, source, description)
        self.number = number
        self.source = source
        self.description = description

    def __str__(self):
        return "%s: %s (%d)" % (self.source, self.description, self.number)

class LibModeEnum(_enum.IntEnum):
    eLibNormal = 0
    eLibExport = 1

class BoardTypeEnum(_enum.IntEnum):
    eBoard_KRO = 0
    eBoard_VAKT_on_A = 1
    eBoard_VAKT_on_B = 2

class StepSizeEnum(_enum.IntEnum):
    eFull_Step = 0
    eHalf_Step = 1
    eQuarter_Step = 2
    e8_Step = 3
    e16_Step = 4
    e32_Step = 5
    e64_Step = 6
    e128_Step = 7
    e256_Step = 8
    e5_Step = 9
    e10_Step = 10
    e25_Step = 11
    e50_Step = 12
    e125_Step = 13
    e250_Step = 14

class AutoPowerDownEnum(_enum.IntEnum):
    eAutoPowerDown_Active = 0
    eAutoPowerDown_NotActive = 1

class EnablePolarityEnum(_enum.IntEnum):
    eEnablePolarity_ActiveLow = 0
    eEnablePolarity_ActiveHigh = 1

class LimitSwitchPolarityEnum(_enum.IntEnum):
    eLimitSwitchPolarity_ActiveLow = 0
    eLimitSwitchPolarity_ActiveHigh = 1

# Every member is also a module constant, as in the type library.
for _e in (LibModeEnum, BoardTypeEnum, StepSizeEnum, AutoPowerDownEnum,
           EnablePolarityEnum, LimitSwitchPolarityEnum):
    globals().update(_e.__members__)
del _e
)PY";

}  // namespace

PYBIND11_MODULE(vukkinvora, m) {
    m.doc() = "The Kinvora library: the front object Kinvora and the command sets CStepper and CIOController.";

    // Runs the Python source in the module's namespace, so Error, the six IntEnum classes and all
    // their members become module attributes; this has to happen before Error is fetched below and
    // before bindKinvora reads LibModeEnum.
    py::exec(kPythonPart, m.attr("__dict__"));
    m.attr("kErrorBase") = kinvora::kErrorBase;
    m.attr("__version__") = KINVORA_VERSION_STRING;

    // Raised library errors become vukkinvora.Error with the same three fields.
    static py::handle errorType = m.attr("Error");
    // register_exception_translator takes a plain function pointer, so the lambda cannot capture
    // and errorType is static; exceptions other than kinvora::Error leave the try and go on to
    // pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // std::rethrow_exception needs a non-null pointer, hence the check.
            if (p) std::rethrow_exception(p);
        } catch (const kinvora::Error& e) {
            // Error is built from the three fields; per its docstring, an error on the second
            // argument carries -2147221504 + 2 = -2147221502.
            py::object err = py::reinterpret_borrow<py::object>(errorType)(
                e.number(), vukkinvora::lineText(e.source()), vukkinvora::lineText(e.description()));
            // Setting the instance itself as the exception value keeps number, source and
            // description on what Python raises.
            PyErr_SetObject(errorType.ptr(), err.ptr());
        }
    });

    vukkinvora::bindKinvora(m);
    vukkinvora::bindStepper(m);
    vukkinvora::bindIOController(m);
    vukkinvora::bindDevices(m);

    // The library waits through the module's pump; it leaves with the interpreter.
    kinvora::setEventPump(&vukkinvora::pump());
    py::module_::import("atexit").attr("register")(py::cpp_function([] {
        // Only the pump this module installed is removed, so a pump that other code set in the
        // meantime stays in place.
        if (kinvora::eventPump() == &vukkinvora::pump()) kinvora::setEventPump(nullptr);
    }));
}
