#include "IOEncoder.h"

#include <algorithm>
#include <cmath>

namespace kinvora::sim {

double Encoder::turnDone(SimTime now) const {
    if (turnSeconds_ <= 0) return turnCounts_;
    const double part = std::clamp((now - since_) / turnSeconds_, 0.0, 1.0);
    return turnCounts_ * part;
}

void Encoder::settle(SimTime now) {
    const double done = turnDone(now);
    base_ += spin_ * (now - since_) + done;
    // What is left of the turn goes on from `now`, in the time still left.
    const double left = turnSeconds_ - (now - since_);
    turnCounts_ -= done;
    turnSeconds_ = std::max(left, 0.0);
    if (turnSeconds_ == 0) turnCounts_ = 0;
    since_ = now;
}

void Encoder::spin(double countsPerSecond, SimTime now) {
    settle(now);
    spin_ = countsPerSecond;
}

void Encoder::turn(int64_t counts, double seconds, SimTime now) {
    settle(now);
    base_ += turnCounts_;  // the rest of an earlier turn, at once
    turnCounts_ = static_cast<double>(counts);
    turnSeconds_ = std::max(seconds, 0.0);
    if (turnSeconds_ == 0) {
        base_ += turnCounts_;
        turnCounts_ = 0;
    }
}

void Encoder::preset(int32_t position, SimTime now) {
    settle(now);
    base_ = position;
}

void Encoder::reset(SimTime now) { preset(0, now); }

int32_t Encoder::position(SimTime now) const {
    const double counts = base_ + spin_ * (now - since_) + turnDone(now);
    // The board's counter is 32 bits wide and wraps around; taking the
    // remainder first keeps the conversion in range however far it has counted.
    const auto whole = static_cast<int64_t>(std::floor(std::fmod(counts, 4294967296.0) + 0.5));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

int32_t Encoder::speed(SimTime now) const {
    double perSecond = spin_;
    if (turnSeconds_ > 0 && now - since_ < turnSeconds_) perSecond += turnCounts_ / turnSeconds_;
    return static_cast<int32_t>(std::lround(perSecond));
}

}  // namespace kinvora::sim
