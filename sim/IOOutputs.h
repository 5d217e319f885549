#pragma once
// One digital output of a simulated I/O board: a steady level, or a pulse
// generator whose level follows from the time it was started. Nothing ticks:
// the level is worked out whenever someone asks.
#include "Board.h"

namespace kinvora::sim {

class OutputChannel {
public:
    void setLevel(bool level);
    // `init` for t1, then the other level for good.
    void pulse(bool init, double t1Ms, SimTime now);
    // `init` for t1, the other level for t2, again and again.
    void squareWave(bool init, double t1Ms, double t2Ms, SimTime now);
    // `count` periods of the square wave, then the other level for good.
    void pulseTrain(bool init, double t1Ms, double t2Ms, int count, SimTime now);
    // Stops a generator, keeping the level it has at `now`.
    void freeze(SimTime now);

    bool level(SimTime now) const;
    // True while the level may still change by itself.
    bool running(SimTime now) const;

private:
    enum class Kind { Steady, Pulse, Square, Train };
    Kind kind_ = Kind::Steady;
    bool level_ = false;  // the steady level, or a generator's initial level
    double t1_ = 0, t2_ = 0;  // seconds
    int count_ = 0;
    SimTime start_ = 0;
};

}  // namespace kinvora::sim
