#pragma once
// The stepper boards' part of the main loop: the executors of the KRO
// (1..49) and VAKT (50..99) action codes and the polls of the board on screen.
// They work on the bound page views and the model at the selected address.
#include <cstdint>

class PanelContext;

// Do nothing unless the selected address holds a model of their board type
// (vakt: VAKT, else KRO). An argument the library refuses drops the action;
// its description goes to the message bar for 5 s.
void ExecStepperAction(PanelContext& ctx, bool vakt, int16_t code);

// One refresh of the board on screen.
void PollStepper(PanelContext& ctx, bool vakt);
