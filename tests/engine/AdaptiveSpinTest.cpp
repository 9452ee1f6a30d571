// When a wait polls before it sleeps: never on one processor, and on more only while the recent
// waits were short, by the running average worked out by hand below.
#include "AdaptiveSpin.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::microseconds;

constexpr microseconds Limit{200};

/// One wait that is ready at once; says whether it slept.
bool WaitSlept(AdaptiveSpin& spin) {
    bool slept = false;
    spin.Wait([] { return true; }, [&] { slept = true; });
    return slept;
}

} // namespace

TEST(AdaptiveSpin, OneProcessorNeverPolls) {
    AdaptiveSpin spin(Limit, 1);
    EXPECT_FALSE(spin.Polls());
    int looks = 0;
    bool slept = false;
    spin.Wait(
        [&] {
            ++looks;
            return true;
        },
        [&] { slept = true; });
    EXPECT_TRUE(slept);
    EXPECT_EQ(looks, 0);
}

TEST(AdaptiveSpin, ShortWaitsArePolledFor) {
    AdaptiveSpin spin(Limit, 4);
    EXPECT_TRUE(spin.Polls());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(WaitSlept(spin)) << i;
    EXPECT_TRUE(spin.Polls());
}

TEST(AdaptiveSpin, LongWaitsStopThePollingAndShortOnesBringItBack) {
    // The average takes a quarter of each wait, a long one counting as 400 µs:
    // 0 → 100 → 175 → 231.25 (above 200: no polling) → 173.4 (polling again).
    AdaptiveSpin spin(Limit, 8);
    spin.Record(std::chrono::seconds(1));
    EXPECT_TRUE(spin.Polls());
    spin.Record(std::chrono::seconds(1));
    EXPECT_TRUE(spin.Polls());
    spin.Record(std::chrono::seconds(1));
    EXPECT_FALSE(spin.Polls());
    EXPECT_TRUE(WaitSlept(spin)); // sleeps without polling, and counts as a short wait
    EXPECT_TRUE(spin.Polls());
}

TEST(AdaptiveSpin, AWaitThatPollsInVainSleeps) {
    AdaptiveSpin spin(microseconds(20), 2);
    bool ready = false;
    spin.Wait([&] { return ready; }, [&] { ready = true; });
    EXPECT_TRUE(ready);
}
