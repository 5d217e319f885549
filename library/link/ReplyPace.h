#pragma once
// How long the replies to recent frames took, so that the wait for the next
// reply to the same frame sleeps through the bytes that cannot have arrived
// yet instead of waking once per byte: a poll repeats the same few frames,
// and on a slow line each wake-up costs more than the byte it takes.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "kinvora/EventPump.h"

namespace kinvora::link {

class ReplyPace {
public:
    // The earliest time worth looking for the whole reply to `frame`, sent at
    // `sentAt`: the last reply to it took at least its bytes at the line's
    // rate (`byteSeconds` each) to come, and was complete when last seen. So
    // the look is never later than the line allows, and a line faster than
    // its rate says (a pseudo-terminal, a remote port) is not slowed down.
    // `sentAt` itself for a frame not seen yet.
    Clock::time_point firstLook(const std::string& frame, Clock::time_point sentAt, double byteSeconds) const;
    // The reply to `frame` was `bytes` bytes long and complete `took` after it was sent.
    void record(const std::string& frame, std::size_t bytes, Clock::duration took);
    void clear() { seen_.clear(); }

private:
    struct Seen {
        std::size_t bytes;
        Clock::duration took;
    };
    // A client that sends ever new frames fills it: it then starts afresh.
    static constexpr std::size_t kMostFrames = 256;
    std::unordered_map<std::string, Seen> seen_;
};

}  // namespace kinvora::link
