#pragma once
// The VAKT page as data: its tab, action codes, field ranges and lists.
#include "pages/StepperPageBinding.h"

namespace modVAKT {
const StepperPageTable& Table();
}  // namespace modVAKT
