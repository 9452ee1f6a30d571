#pragma once

#include "AvailableProcessorCount.h"
#include "SpinWait.h"

#include <chrono>
#include <cstdint>

/// Decides, for one kind of wait of one thread, whether to poll before sleeping. A wait that ends
/// within microseconds is far cheaper to poll for than to sleep on, but polling through a long
/// wait burns processor time that the thread being waited for may need, and on one processor the
/// awaited thread cannot even run while we poll. So a wait polls only when the process may run on
/// more than one processor and the recent waits of its kind ended, on average, within the polling
/// limit; the average follows every wait, so polling comes back when waits shorten again.
///
///     AdaptiveSpin spin(std::chrono::microseconds(200));
///     spin.Wait([&] { return flag.load(); }, [&] { ...block until flag is set... });
///
/// Not thread-safe: each waiting thread keeps its own.
class AdaptiveSpin {
public:
    using Clock = std::chrono::steady_clock;

    /// `processors`: how many processors the process may run on (tests pass their own).
    explicit AdaptiveSpin(std::chrono::microseconds limit,
                          int32_t processors = AvailableProcessorCount());

    /// Returns once `ready()` is true: polls it for at most the limit when `Polls()`, and calls
    /// `sleep()` (which must return only once it is) when polling did not find it true. Records
    /// how long the whole wait took.
    template <class Ready, class Sleep> void Wait(Ready ready, Sleep sleep) {
        const Clock::time_point start = Clock::now();
        if (!Polls() || !SpinFor(Limit, ready))
            sleep();
        Record(Clock::now() - start);
    }

    /// Whether the next wait polls before it sleeps.
    bool Polls() const { return MayPoll && Typical <= Limit; }

    /// Takes a wait's length into the running average. Any wait past twice the limit counts as
    /// twice the limit, so that a long pause outweighs no more than a few short waits.
    void Record(Clock::duration waited);

private:
    const std::chrono::microseconds Limit;
    const bool MayPoll;
    std::chrono::nanoseconds Typical{0};
};
