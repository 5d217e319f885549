/*
 * Keeps a rolling window of timed samples per series for one board, and ignores other boards and
 * anything added while paused. A position sample also feeds a speed series, computed from an
 * earlier position at least kSpeedInterval before it. Each push trims its series to the window,
 * samples hands out references to the stored deques, and csv joins the chosen series on their time
 * stamps.
 */
#include "monitor/PlotFeed.h"

#include <QStringList>

#include <chrono>
#include <set>

namespace {
// Returned for a series never pushed, so samples can hand out a reference.
const std::deque<PlotFeed::Sample> kNone;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Without a clock, the feed reads the steady clock in seconds.
PlotFeed::PlotFeed(Clock clock, double windowSeconds)
    : clock_(clock ? std::move(clock) : Clock(steadySeconds)), window_(windowSeconds) {}

void PlotFeed::setBoard(const QString& address) {
    // Only a change of board drops the samples and the speed origin.
    if (address == address_) return;
    address_ = address;
    clear();
}

void PlotFeed::clear() {
    data_.clear();
    speedFrom_.reset();
    if (changed) changed();
}

void PlotFeed::push(Series series, double t, double value) {
    auto& d = data_[series];
    // Drops samples older than the window after appending: at t = 100 with a 60 s window, those
    // before 40 go.
    d.push_back({t, value});
    while (!d.empty() && d.front().t < t - window_) d.pop_front();
}

void PlotFeed::add(const QString& address, Series series, double value) {
    if (paused_ || address != address_) return;
    const double t = clock_();
    if (series == Series::Position) {
        // Over at least kSpeedInterval: polls that follow each other within a
        // millisecond would turn a one-step difference into a large speed.
        if (!speedFrom_) {
            speedFrom_ = Sample{t, value};
        } else if (t - speedFrom_->t >= kSpeedInterval) {
            // Example: position 0 at 10.0 s and 50 at 10.5 s give 100 steps per second; positions
            // closer in time leave the origin where it was.
            push(Series::Speed, t, (value - speedFrom_->value) / (t - speedFrom_->t));
            speedFrom_ = Sample{t, value};
        }
    }
    push(series, t, value);
    if (changed) changed();
}

const std::deque<PlotFeed::Sample>& PlotFeed::samples(Series series) const {
    const auto it = data_.find(series);
    return it == data_.end() ? kNone : it->second;
}

QString PlotFeed::name(Series series) {
    switch (series) {
        case Series::Position: return QStringLiteral("position_steps");
        case Series::Speed: return QStringLiteral("speed_pps");
        case Series::Encoder: return QStringLiteral("encoder_count");
        case Series::Analog0: return QStringLiteral("analog1_raw");
        case Series::Analog1: return QStringLiteral("analog2_raw");
    }
    return {};
}

QString PlotFeed::csv(const std::vector<Series>& series) const {
    std::set<double> times;
    std::vector<std::map<double, double>> columns;
    for (Series s : series) {
        columns.emplace_back();
        for (const Sample& x : samples(s)) {
            times.insert(x.t);
            columns.back()[x.t] = x.value;
        }
    }
    // Times are written relative to the earliest stamp of any chosen series.
    const double origin = times.empty() ? 0 : *times.begin();
    QStringList header{QStringLiteral("t_s")};
    for (Series s : series) header << name(s);
    QString out = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (double t : times) {
        QStringList row{QString::number(t - origin, 'f', 3)};
        for (const auto& column : columns) {
            const auto it = column.find(t);
            // A series with no sample at this exact stamp leaves its cell empty.
            row << (it == column.end() ? QString() : QString::number(it->second, 'g', 10));
        }
        out += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}
