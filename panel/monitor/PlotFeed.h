#pragma once
// The values the polls already read, kept for the live plot of the board on
// screen: the last 60 s of each series, with the speed derived from
// successive positions and their time stamps (at least 0.1 s apart). Plain C++; the clock is
// injected so tests need no real time.
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// What a plot shows: a stepper's position and speed, or a RUNA's encoder
// count and analog inputs.
enum class PlotKind { Stepper, RUNA };

class PlotFeed {
public:
    enum class Series { Position, Speed, Encoder, Analog0, Analog1 };
    struct Sample {
        double t;  // seconds on the feed's clock
        double value;
    };
    using Clock = std::function<double()>;  // seconds, monotonic

    explicit PlotFeed(Clock clock = {}, double windowSeconds = 60.0);

    // Which board is plotted; samples of other boards are ignored.
    void setBoard(const QString& address);
    QString board() const { return address_; }

    // A value read by a poll. A position also yields a speed from the one before.
    void add(const QString& address, Series series, double value);
    void clear();
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    const std::deque<Sample>& samples(Series series) const;
    double now() const { return clock_(); }
    double windowSeconds() const { return window_; }

    // "t_s,<series>...": one row per time stamp, in time order.
    QString csv(const std::vector<Series>& series) const;
    static QString name(Series series);

    // Called after each accepted sample (the window redraws).
    std::function<void()> changed;

private:
    void push(Series series, double t, double value);
    static constexpr double kSpeedInterval = 0.1;  // seconds between the positions a speed comes from
    std::optional<Sample> speedFrom_;
    Clock clock_;
    double window_;
    QString address_;
    bool paused_ = false;
    std::map<Series, std::deque<Sample>> data_;
};
