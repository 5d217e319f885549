#pragma once
// Command set of the stepper-motor controllers KRO and VAKT.
#include "kinvora/Kinvora.h"

namespace kinvora {

class CStepper {
public:
    CStepper() = default;
};

}  // namespace kinvora
