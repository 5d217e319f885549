#pragma once
// The board pages as the models see them. Each page binds its view once it
// is built; until then (and in a panel without pages) the models fill and
// read no controls.
class KROView;
class VAKTView;
class RUNAView;
class DOMAView;

void BindKROView(KROView* view);
void BindVAKTView(VAKTView* view);
void BindRUNAView(RUNAView* view);
void BindDOMAView(DOMAView* view);

KROView* BoundKROView();
VAKTView* BoundVAKTView();
RUNAView* BoundRUNAView();
DOMAView* BoundDOMAView();
