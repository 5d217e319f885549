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
    return sentAt + std::min(seen.took, byLine + byteTimes(2, byteSeconds));
}

void ReplyPace::record(const std::string& frame, std::size_t bytes, Clock::duration took, bool arrivedAfterLook) {
    if (seen_.size() >= kMostFrames && !seen_.contains(frame)) seen_.clear();
    auto [it, added] = seen_.try_emplace(frame);
    Seen& seen = it->second;
    seen.bytes = bytes;
    // A reply that was already waiting at an ordinary look says nothing new
    // about when it came: taking the time of the look would make each look a
    // little later than the last. A measuring look was as early as it could be.
    if (added || arrivedAfterLook || seen.measuring) seen.took = took;
    seen.measuring = false;
}

}  // namespace kinvora::link
