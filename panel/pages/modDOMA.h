#pragma once
// The DOMA page as data: its tab, layout and action codes.
#include "pages/IOPageBinding.h"

namespace modDOMA {
const IOPageTable& Table();
}  // namespace modDOMA
