/*
 * Output generators are worked out lazily: each setter records a kind, an initial level, periods
 * turned from milliseconds into seconds and a start time, and level and running derive the current
 * state from the time elapsed since that start. Calling freeze turns a generator back into a
 * steady level.
 */
#include "IOOutputs.h"

#include <algorithm>
#include <cmath>

namespace kinvora::sim {

void OutputChannel::setLevel(bool level) {
    kind_ = Kind::Steady;
    level_ = level;
}

void OutputChannel::pulse(bool init, double t1Ms, SimTime now) {
    kind_ = Kind::Pulse;
    level_ = init;
    t1_ = t1Ms / 1000.0;
    start_ = now;
}

void OutputChannel::squareWave(bool init, double t1Ms, double t2Ms, SimTime now) {
    kind_ = Kind::Square;
    level_ = init;
    t1_ = t1Ms / 1000.0;
    t2_ = t2Ms / 1000.0;
    start_ = now;
}

void OutputChannel::pulseTrain(bool init, double t1Ms, double t2Ms, int count, SimTime now) {
    // The square wave's setup is reused, so the kind must be overwritten after it and not before.
    squareWave(init, t1Ms, t2Ms, now);
    kind_ = Kind::Train;
    count_ = count;
}

void OutputChannel::freeze(SimTime now) { setLevel(level(now)); }

bool OutputChannel::level(SimTime now) const {
    const double elapsed = now - start_;
    switch (kind_) {
        case Kind::Steady:
            return level_;
        case Kind::Pulse:
            return elapsed < t1_ ? level_ : !level_;
        case Kind::Train:
            // With t1 = 0.1 s, t2 = 0.2 s and count 3, the train ends at 0.9 s, after which the
            // opposite level holds for good.
            if (elapsed >= count_ * (t1_ + t2_)) return !level_;
            [[fallthrough]];
        case Kind::Square:
            // A time before the start is clamped to zero, so it reads as the first half-period at
            // the initial level.
            return std::fmod(std::max(elapsed, 0.0), t1_ + t2_) < t1_ ? level_ : !level_;
    }
    return level_;
}

bool OutputChannel::running(SimTime now) const {
    const double elapsed = now - start_;
    switch (kind_) {
        case Kind::Steady: return false;
        case Kind::Pulse: return elapsed < t1_;
        case Kind::Square: return true;
        case Kind::Train: return elapsed < count_ * (t1_ + t2_);
    }
    return false;
}

}  // namespace kinvora::sim
