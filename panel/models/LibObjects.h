#pragma once
// The library's command objects as the models reach them: the panel's
// gStepper and gIOController, taken from its library object at start-up.
#include <QString>

namespace kinvora {
class CStepper;
class CIOController;
}  // namespace kinvora

namespace models {

// Raise error 91 ("Object variable or With block variable not set") when the
// panel has not taken its command objects yet.
kinvora::CStepper& stepper();
kinvora::CIOController& ioController();

// The current motion-system configuration file; empty when none is current.
QString motSysFile();

}  // namespace models
