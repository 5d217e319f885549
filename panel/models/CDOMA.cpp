#include "models/CDOMA.h"

#include "models/PageViews.h"

CDOMA::CDOMA()
    : IOBoardModel({kChannels, 2, 16, false, []() -> IOBoardView* { return BoundDOMAView(); }}) {}
