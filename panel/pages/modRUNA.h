#pragma once
// The RUNA page as data: its tab, layout and action codes.
#include "pages/IOPageBinding.h"

namespace modRUNA {
const IOPageTable& Table();
}  // namespace modRUNA
