#pragma once
// How long the replies to recent frames took, so that the wait for the next
// reply to the same frame sleeps until it can be whole instead of waking once
// per byte: a poll repeats the same few frames, and on a slow line each
// wake-up costs more than the byte it takes.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "kinvora/EventPump.h"

namespace kinvora::link {

class ReplyPace {
public:
    // When to look for the whole reply to `frame`, sent at `sentAt`, first:
    // `sentAt` itself for a frame not seen yet and on a line faster than its
    // rate (`byteSeconds` a byte). Usually when the last reply was seen
    // whole, but never later than the frame's bytes and two more after the
    // reply's bytes at the rate (what a multi-drop net or a short chain adds),
    // so a board that once answered slowly does not slow the next looks. Every few looks it measures again: it looks as soon as the bytes
    // can be in, and the port's wake-up then tells when the reply really came.
    Clock::time_point firstLook(const std::string& frame, Clock::time_point sentAt, double byteSeconds);
    // The reply to `frame` was `bytes` bytes long and seen whole `took` after
    // it was sent. `arrivedAfterLook`: it came after the first look, so `took`
    // is when it arrived; otherwise it was already waiting, and `took` only
    // says when it was looked for.
    void record(const std::string& frame, std::size_t bytes, Clock::duration took, bool arrivedAfterLook);
    void clear() { seen_.clear(); }

private:
    struct Seen {
        std::size_t bytes = 0;
        Clock::duration took{};
        int looksSinceMeasured = 0;
        bool measuring = false;  // the last look was a measuring one
    };
    static constexpr int kMeasureEvery = 8;
    // A client that sends ever new frames fills it: it then starts afresh.
    static constexpr std::size_t kMostFrames = 256;
    std::unordered_map<std::string, Seen> seen_;
};

}  // namespace kinvora::link
