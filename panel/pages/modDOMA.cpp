#include "pages/modDOMA.h"

namespace modDOMA {
void BindControls(frmMain&) {}
}  // namespace modDOMA
