#include "AdaptiveSpin.h"

#include <algorithm>

AdaptiveSpin::AdaptiveSpin(std::chrono::microseconds limit, int32_t processors)
    : Limit(limit)
    , MayPoll(processors > 1) {}

void AdaptiveSpin::Record(Clock::duration waited) {
    // A quarter of each new wait: a change of pattern shows after two or three waits.
    const auto counted = std::min<std::chrono::nanoseconds>(waited, 2 * Limit);
    Typical += (counted - Typical) / 4;
}
