#pragma once
// Reads the watched quantities of one board: one call per method however
// many of its outputs are watched.
#include <string>
#include <vector>

#include "MethodCall.h"
#include "Quantities.h"

namespace kinvora::mqtt {

class BoardPoller {
public:
    // Throws std::logic_error when a quantity's method row is missing (a
    // table that does not match the CLI's rows).
    explicit BoardPoller(Watch watch);

    struct Reading {
        const Quantity* quantity;
        Json value;
    };
    struct Poll {
        bool answered = true;  // false: a read failed; the reads after it were not tried
        int32_t code = 0;      // the failed read's result code
        std::vector<Reading> values;
    };

    // One round of reads. A board that fails one read is not asked the rest:
    // each would wait its own time-out.
    Poll poll(Kinvora& lib) const;

    const Watch& watch() const { return watch_; }

private:
    struct Read {
        const cli::Method* method;
        std::map<std::string, std::string> words;
        std::vector<const Quantity*> quantities;
    };
    Watch watch_;
    std::vector<Read> reads_;
};

}  // namespace kinvora::mqtt
