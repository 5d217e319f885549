/*
 * Configures the shared I/O-board model for DOMA and picks the DOMA page view.
 */
#include "models/CDOMA.h"

#include "core/PanelContext.h"

CDOMA::CDOMA(PanelContext& ctx)
    : IOBoardModel(ctx, {kChannels, 2, 16, false, [](const PageViews& v) -> IOBoardView* { return v.DOMA; }}) {}
