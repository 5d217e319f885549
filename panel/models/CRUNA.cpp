#include "models/CRUNA.h"

#include "models/PageViews.h"

CRUNA::CRUNA()
    : IOBoardModel({kChannels, 4, 20, true, []() -> IOBoardView* { return BoundRUNAView(); }}) {}
