#include "ReplyPace.h"

#include <algorithm>

namespace kinvora::link {

namespace {

Clock::duration byteTimes(double bytes, double byteSeconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bytes * byteSeconds));
}

}  // namespace

Clock::time_point ReplyPace::firstLook(const std::string& frame, Clock::time_point sentAt, double byteSeconds) {
    const auto it = seen_.find(frame);
    if (it == seen_.end() || !(byteSeconds > 0)) return sentAt;
    Seen& seen = it->second;
    // Its last byte cannot come sooner than all its bytes at the line's rate,
    // and every line adds more: each board of a chain holds each byte a byte
    // time, a multi-drop board answers only after the whole frame. That
    // margin also covers a reply a byte shorter than the last.
    const Clock::duration byLine = byteTimes(static_cast<double>(seen.bytes), byteSeconds);
    // A line faster than its rate (a pseudo-terminal, a socket): the reply is
    // in before a sleep could end, so the port is watched from the start.
    if (seen.took < byLine) return sentAt;
    seen.measuring = ++seen.looksSinceMeasured >= kMeasureEvery;
    if (seen.measuring) {
        seen.looksSinceMeasured = 0;
        return sentAt + byLine;
    }
    // A multi-drop board answers after the whole frame, a chain passes each
    // byte on a byte time later per board: a reply later than the frame and
    // two more byte times after its bytes is a board that was slow once.
    const double laterAtMost = static_cast<double>(frame.size() + 2);
    return sentAt + std::min(seen.took, byLine + byteTimes(laterAtMost, byteSeconds));
}

void ReplyPace::record(const std::string& frame, std::size_t bytes, Clock::duration took, bool arrivedAfterLook) {
    if (seen_.size() >= kMostFrames && !seen_.contains(frame)) seen_.clear();
    auto [it, added] = seen_.try_emplace(frame);
    Seen& seen = it->second;
    const bool sameLength = !added && bytes == seen.bytes;
    // Each time includes the wake-up that saw the reply: the soonest a
    // measuring look saw it is the nearest to when it came, so a look set
    // there is late by as little as can be. A reply that came after an
    // ordinary look is slower now. One that was already waiting at an
    // ordinary look says nothing new: taking the time of that look would make
    // each look a little later than the last.
    if (!sameLength) seen.took = took;
    else if (seen.measuring) seen.took = std::min(seen.took, took);
    else if (arrivedAfterLook) seen.took = took;
    seen.bytes = bytes;
    seen.measuring = false;
}

}  // namespace kinvora::link
