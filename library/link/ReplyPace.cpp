#include "ReplyPace.h"

#include <algorithm>

namespace kinvora::link {

Clock::time_point ReplyPace::firstLook(const std::string& frame, Clock::time_point sentAt,
                                       double byteSeconds) const {
    const auto it = seen_.find(frame);
    if (it == seen_.end() || !(byteSeconds > 0)) return sentAt;
    // Its last byte cannot come sooner than all its bytes at the line's rate,
    // and every line adds more: each board of a chain holds each byte a byte
    // time, a multi-drop board answers only after the whole frame. That
    // margin also covers a reply a byte shorter than the last.
    const double lineSeconds = byteSeconds * static_cast<double>(it->second.bytes);
    const auto byLine = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lineSeconds));
    return sentAt + std::min(byLine, it->second.took);
}

void ReplyPace::record(const std::string& frame, std::size_t bytes, Clock::duration took) {
    if (seen_.size() >= kMostFrames && !seen_.contains(frame)) seen_.clear();
    seen_[frame] = Seen{bytes, took};
}

}  // namespace kinvora::link
