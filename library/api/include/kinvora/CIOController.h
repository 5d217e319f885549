#pragma once
// Command set of the I/O controllers RUNA and DOMA.
#include "kinvora/Kinvora.h"

namespace kinvora {

class CIOController {
public:
    CIOController() = default;
};

}  // namespace kinvora
