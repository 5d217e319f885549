#include "models/PageViews.h"

namespace {
KROView* gKROView = nullptr;
VAKTView* gVAKTView = nullptr;
RUNAView* gRUNAView = nullptr;
DOMAView* gDOMAView = nullptr;
}  // namespace

void BindKROView(KROView* view) { gKROView = view; }
void BindVAKTView(VAKTView* view) { gVAKTView = view; }
void BindRUNAView(RUNAView* view) { gRUNAView = view; }
void BindDOMAView(DOMAView* view) { gDOMAView = view; }

KROView* BoundKROView() { return gKROView; }
VAKTView* BoundVAKTView() { return gVAKTView; }
RUNAView* BoundRUNAView() { return gRUNAView; }
DOMAView* BoundDOMAView() { return gDOMAView; }
