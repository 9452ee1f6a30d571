#pragma once

#include "AdaptiveSpin.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TThreadPool;

/// One worker of the thread pool: takes calls from the pool's queue and runs them, and sleeps
/// while the queue is empty until the pool wakes it. While its recent waits for work were short
/// (a caller that queues a block every few microseconds) it polls for a wake for a short while
/// before it sleeps, so that the caller finds it awake; see AdaptiveSpin. Created and joined by
/// the pool.
class TAsyncCallThread {
public:
    explicit TAsyncCallThread(TThreadPool& pool);
    /// Joins the thread; call `ForceTerminate` first.
    ~TAsyncCallThread();
    TAsyncCallThread(const TAsyncCallThread&) = delete;
    TAsyncCallThread& operator=(const TAsyncCallThread&) = delete;

    /// Wakes the worker if it sleeps; a wake given before it sleeps is kept, never lost.
    void Resume();

    /// Makes the worker leave after the call it is running, if any.
    void ForceTerminate();

    /// Set while the worker waits for work; guarded by the pool's thread list lock.
    bool Idle = false;
    /// When the worker last became idle, in the pool's count of idle marks; the pool wakes the
    /// latest, which may still be polling rather than asleep. Guarded like `Idle`.
    uint64_t IdleSince = 0;

private:
    void Execute();
    void Sleep();

    TThreadPool& Pool;
    std::mutex WakeLock;
    std::condition_variable WakeSignal;
    std::atomic<bool> WakePending{false}; ///< written under WakeLock, polled without it
    std::atomic<bool> Terminated{false};
    AdaptiveSpin WakeSpin; ///< used by the worker's own thread only
    std::thread Thread;
};
