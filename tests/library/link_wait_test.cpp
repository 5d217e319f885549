// The serial link's deadline: built once from a length in seconds, whatever
// that length is.
#include <gtest/gtest.h>

#include <limits>

#include "Wait.h"

using namespace kinvora;

// NaN, infinity and very large counts give a deadline more than thirty years ahead; zero and
// negative counts are already expired with zero remaining; 3600 leaves between 3500 and 3600
// seconds.
TEST(LinkDeadline, BuiltOnceFromSeconds) {
    using namespace std::chrono;
    const double endless[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              1e300, 1e9};
    for (const double seconds : endless) {
        const link::Deadline d(seconds);
        EXPECT_FALSE(d.expired()) << seconds;
        EXPECT_GT(d.remaining(), hours(24 * 365 * 30)) << seconds;
        EXPECT_GT(d.at(), Clock::now()) << seconds;
    }
    for (const double seconds : {-1.0, -std::numeric_limits<double>::infinity(), 0.0, -1e300}) {
        const link::Deadline d(seconds);
        EXPECT_TRUE(d.expired()) << seconds;
        EXPECT_EQ(d.remaining(), Clock::duration::zero()) << seconds;
    }
    const link::Deadline hour(3600);
    EXPECT_FALSE(hour.expired());
    EXPECT_LE(hour.remaining(), seconds(3600));
    EXPECT_GT(hour.remaining(), seconds(3500));
}
