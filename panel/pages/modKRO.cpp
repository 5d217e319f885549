#include "pages/modKRO.h"

namespace modKRO {
void BindControls(frmMain&) {}
}  // namespace modKRO
