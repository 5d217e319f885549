#pragma once
// The motor and axis of a simulated stepper board: speed ramps, positioning,
// constant-speed runs, homing and stops, integrated over the board's clock.
//
// The axis is the mechanical position in steps; the board's position counter
// is the axis plus an offset (moved by "set origin" and by homing). The home
// switch sits at axis 0, limit switch A at the negative end of travel and
// limit switch B at the positive end. Positive speeds turn clockwise.
#include "Board.h"

namespace kinvora::sim {

class StepperMotion {
public:
    enum class Mode { Idle, Positioning, ConstantSpeed, Homing, Stopping };

    // Start speed (the motor jumps to it from standstill and stops from it),
    // in steps per second; acceleration and deceleration in steps per second².
    void setRamp(double startSpeed, double acceleration, double deceleration);
    // Axis positions at and beyond which the limit switches are actuated.
    void setLimits(double limitA, double limitB);
    double limitA() const { return limitA_; }
    double limitB() const { return limitB_; }

    // Brings the motion up to `now`; earlier times are ignored.
    void advance(SimTime now);

    // Runs to the counter position `target` at up to `speed`.
    void moveTo(double target, double speed);
    // Runs at `velocity` (signed) until stopped.
    void run(double velocity);
    // Runs at `speed` towards the home switch side given by `clockwise`
    // until the home switch is reached; the counter then reads 0.
    void home(double speed, bool clockwise);
    // Ramps down to a standstill.
    void stop();
    // Stops at once.
    void kill();

    // Makes the counter read `position` without moving.
    void setOrigin(double position);
    // Puts the axis at `axis` at once (a hand on the shaft); the counter follows.
    void place(double axis);

    long long position() const;
    double axis() const { return axis_; }
    double velocity() const { return velocity_; }
    Mode mode() const { return mode_; }
    bool moving() const { return mode_ != Mode::Idle; }
    bool ramping() const { return ramping_; }
    // Direction of the current or last motion.
    bool clockwise() const { return clockwise_; }

    bool onHome() const;
    bool onLimitA() const { return axis_ <= limitA_; }
    bool onLimitB() const { return axis_ >= limitB_; }

private:
    void step(double dt);
    void stepPositioning(double dt);
    void stepRun(double wanted, double dt);
    void stepStopping(double dt);
    // Slows an axis that turns the wrong way; true while it is still braking.
    bool brakeAgainst(int wantedDirection, double dt);
    void halt();

    double startSpeed_ = 400;
    double acceleration_ = 12000;
    double deceleration_ = 12000;
    double limitA_ = -8388607;
    double limitB_ = 8388607;

    SimTime time_ = -1;  // not started
    double axis_ = 0;
    double offset_ = 0;
    double velocity_ = 0;
    Mode mode_ = Mode::Idle;
    double targetAxis_ = 0;  // positioning
    double cruise_ = 0;      // positioning: top speed; runs and homing: signed velocity
    bool ramping_ = false;
    bool clockwise_ = false;
};

}  // namespace kinvora::sim
