#pragma once
// The KRO page as data: its tab, action codes, field ranges and lists.
#include "pages/StepperPageBinding.h"

namespace modKRO {
const StepperPageTable& Table();
}  // namespace modKRO
