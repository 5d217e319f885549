/*
 * Simulates one stepper axis by stepping time forward in slices of at most 1 ms, in one of five
 * modes: positioning to a target, constant-speed run, homing, ramping down to a stop, or idle. The
 * physical axis has the home switch at 0 and the two limit switches at `limitA_` and `limitB_`,
 * while `offset_` maps it to the position the board reports. Commands only set the mode and its
 * targets, and `advance()` does the motion. Callers advance to the current time before each
 * command, so a command acts on the position of that moment.
 */
#include "StepperMotion.h"

#include <algorithm>
#include <cmath>

namespace kinvora::sim {

namespace {
// Integration step: fine enough that a 51000 pps motor moves about 50 steps.
constexpr double kStep = 0.001;

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

void StepperMotion::setRamp(double startSpeed, double acceleration, double deceleration) {
    // Each value is floored at 1. The braking distance divides by the deceleration, and a stop
    // ends once the speed falls to the start speed, so neither may be zero.
    startSpeed_ = std::max(1.0, startSpeed);
    acceleration_ = std::max(1.0, acceleration);
    deceleration_ = std::max(1.0, deceleration);
}

void StepperMotion::setLimits(double limitA, double limitB) {
    limitA_ = limitA;
    limitB_ = limitB;
}

void StepperMotion::advance(SimTime now) {
    // While `time_` is negative or nothing moves, the clock just jumps to `now`. The `max` keeps
    // it from ever running backwards.
    if (time_ < 0 || mode_ == Mode::Idle) {
        time_ = std::max(time_, now);
        return;
    }
    while (time_ < now && mode_ != Mode::Idle) {
        // The last slice is cut short so the walk lands exactly on `now`. For example, 2.5 ms is
        // walked as 1, 1 and 0.5 ms.
        const double dt = std::min(kStep, now - time_);
        step(dt);
        time_ += dt;
    }
    // Motion ended partway through the interval, so the idle remainder is skipped in one jump.
    if (mode_ == Mode::Idle) time_ = std::max(time_, now);
}

void StepperMotion::moveTo(double target, double speed) {
    // The target arrives as a reported position and is stored in axis coordinates by removing the
    // origin offset.
    targetAxis_ = target - offset_;
    cruise_ = speed;
    mode_ = Mode::Positioning;
    // A standing motor that is already on the target goes straight to idle rather than reporting a
    // move.
    if (velocity_ == 0 && targetAxis_ == axis_) halt();
}

void StepperMotion::run(double velocity) {
    cruise_ = velocity;
    // A run at speed 0 ramps the motor down like a stop.
    mode_ = velocity == 0 ? Mode::Stopping : Mode::ConstantSpeed;
}

void StepperMotion::home(double speed, bool clockwise) {
    if (onHome()) {
        // Already on the switch: it is the reference.
        halt();
        // The offset is set so that the reported position reads 0 here.
        offset_ = -axis_;
        return;
    }
    cruise_ = clockwise ? speed : -speed;
    mode_ = Mode::Homing;
}

void StepperMotion::stop() {
    // Stopping an idle motor leaves it idle, so it does not show a stopping mode.
    if (mode_ != Mode::Idle) mode_ = Mode::Stopping;
}

void StepperMotion::kill() { halt(); }

void StepperMotion::setOrigin(double position) { offset_ = position - axis_; }

void StepperMotion::place(double axis) { axis_ = axis; }

long long StepperMotion::position() const { return std::llround(axis_ + offset_); }

// The switch counts as actuated within half a step of axis 0.
bool StepperMotion::onHome() const { return std::llround(axis_) == 0; }

void StepperMotion::halt() {
    velocity_ = 0;
    mode_ = Mode::Idle;
    ramping_ = false;
}

void StepperMotion::step(double dt) {
    const double before = axis_;
    switch (mode_) {
    case Mode::Idle: return;
    case Mode::Positioning: stepPositioning(dt); break;
    case Mode::ConstantSpeed:
    case Mode::Homing: stepRun(cruise_, dt); break;
    case Mode::Stopping: stepStopping(dt); break;
    }
    if (velocity_ != 0) clockwise_ = velocity_ > 0;
    // Homing ends where the axis reaches or crosses the switch.
    if (mode_ == Mode::Homing && (sign(before) != sign(axis_) || onHome())) {
        axis_ = 0;
        offset_ = 0;
        halt();
        return;
    }
    // A limit switch stops the motor at once when it runs into it.
    if (axis_ > before && axis_ >= limitB_) {
        // The axis is clamped at the switch. `before` is the bound, so a motor that already stood
        // beyond the switch is never pulled back.
        axis_ = std::max(before, limitB_);
        halt();
    } else if (axis_ < before && axis_ <= limitA_) {
        axis_ = std::min(before, limitA_);
        halt();
    }
}

bool StepperMotion::brakeAgainst(int wantedDirection, double dt) {
    // Moving against the wanted direction brakes at the deceleration rate until the speed is at or
    // below the start speed. The motor then stands, and the next step starts in the wanted
    // direction.
    if (velocity_ == 0 || sign(velocity_) == wantedDirection) return false;
    const double speed = std::abs(velocity_) - deceleration_ * dt;
    ramping_ = true;
    velocity_ = speed <= startSpeed_ ? 0 : sign(velocity_) * speed;
    axis_ += velocity_ * dt;
    return true;
}

void StepperMotion::stepPositioning(double dt) {
    const double distance = targetAxis_ - axis_;
    const int direction = sign(distance);
    if (direction == 0) return halt();
    if (brakeAgainst(direction, dt)) return;
    const double floor = std::min(startSpeed_, cruise_);
    double speed = velocity_ == 0 ? floor : std::abs(velocity_);
    // This is the distance needed to slow from `speed` to `floor`: (v² − floor²)/(2·dec). For
    // example, 4819 pps down to 400 pps at 12000 steps/s² takes (23222761 − 160000)/24000 ≈ 961
    // steps.
    const double braking = speed > floor ? (speed * speed - floor * floor) / (2 * deceleration_) : 0;
    double next = speed;
    if (std::abs(distance) <= braking + speed * dt) next = std::max(floor, speed - deceleration_ * dt);
    else if (speed < cruise_) next = std::min(cruise_, speed + acceleration_ * dt);
    else if (speed > cruise_) next = std::max(cruise_, speed - deceleration_ * dt);
    ramping_ = next != speed;
    // If this step would reach or pass the target, the axis snaps onto it and halts instead of
    // overshooting.
    if (next * dt >= std::abs(distance)) {
        axis_ = targetAxis_;
        return halt();
    }
    velocity_ = direction * next;
    axis_ += velocity_ * dt;
}

void StepperMotion::stepRun(double wanted, double dt) {
    const int direction = sign(wanted);
    if (brakeAgainst(direction, dt)) return;
    const double target = std::abs(wanted);
    // A run slower than the start speed begins at its own speed instead of jumping to the start
    // speed.
    const double floor = std::min(startSpeed_, target);
    const double speed = velocity_ == 0 ? floor : std::abs(velocity_);
    double next = speed;
    if (speed < target) next = std::min(target, speed + acceleration_ * dt);
    else if (speed > target) next = std::max(target, speed - deceleration_ * dt);
    ramping_ = next != speed;
    velocity_ = direction * next;
    axis_ += velocity_ * dt;
}

void StepperMotion::stepStopping(double dt) {
    const double speed = std::abs(velocity_) - deceleration_ * dt;
    // Once the speed would fall to the start speed, the motor takes this last step and then
    // stands.
    if (speed <= startSpeed_) {
        axis_ += velocity_ * dt;
        return halt();
    }
    ramping_ = true;
    velocity_ = sign(velocity_) * speed;
    axis_ += velocity_ * dt;
}

}  // namespace kinvora::sim
