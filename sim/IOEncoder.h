#pragma once
// The incremental encoder of a simulated RUNA board: a 32-bit position
// counter and a speed, driven by a person turning the knob (control lines)
// and preset by the host. Worked out lazily from the time, like the outputs.
#include <cstdint>

#include "Board.h"

namespace kinvora::sim {

class Encoder {
public:
    // Counts from now on at a steady speed (counts per second; 0 stops).
    void spin(double countsPerSecond, SimTime now);
    // Turns by `counts`, spread evenly over `seconds` (0: at once). A turn
    // still under way is completed first.
    void turn(int64_t counts, double seconds, SimTime now);
    // The host's preset: the counter reads `position` at `now` and counts on.
    void preset(int32_t position, SimTime now);
    // Power-on: counter 0; a knob that is being turned keeps turning.
    void reset(SimTime now);

    int32_t position(SimTime now) const;
    int32_t speed(SimTime now) const;

private:
    double turnDone(SimTime now) const;  // counts of the current turn so far
    void settle(SimTime now);            // folds everything up to `now` into the base

    double base_ = 0;       // counts at `since`, spin and turns before it included
    SimTime since_ = 0;
    double spin_ = 0;       // counts per second
    double turnCounts_ = 0; // the turn under way, started at `since_`
    double turnSeconds_ = 0;
};

}  // namespace kinvora::sim
