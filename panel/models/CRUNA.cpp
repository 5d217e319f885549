/*
 * Configures the shared I/O-board model for RUNA, with eight channels, and picks the RUNA page
 * view.
 */
#include "models/CRUNA.h"

#include "core/PanelContext.h"

CRUNA::CRUNA(PanelContext& ctx)
    : IOBoardModel(ctx, {kChannels, 4, 20, true, [](const PageViews& v) -> IOBoardView* { return v.RUNA; }}) {}
