#include "pages/modVAKT.h"

namespace modVAKT {
void BindControls(frmMain&) {}
}  // namespace modVAKT
