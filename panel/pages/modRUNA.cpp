#include "pages/modRUNA.h"

namespace modRUNA {
void BindControls(frmMain&) {}
}  // namespace modRUNA
