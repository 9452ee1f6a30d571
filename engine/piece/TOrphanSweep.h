#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// The removal, on a thread of its own, of the temporary data files that earlier runs left in a
/// folder when they ended without their own clean-up (see TDataFile::RemoveOrphans). It sweeps
/// the folder at once, and again whenever an unheld file was too young to be told from one that
/// a starting instance is still making, until no such file is left: the files of an instance
/// that crashed just before this one started go as soon as they are old enough.
///
/// Made and destroyed on one thread. Destroying it stops the sweep, waiting at most for the file
/// being examined, and returns only when the thread has ended.
class TOrphanSweep {
public:
    explicit TOrphanSweep(std::string folder);
    TOrphanSweep(const TOrphanSweep&) = delete;
    TOrphanSweep& operator=(const TOrphanSweep&) = delete;

private:
    void Run(const std::stop_token& stop);

    std::string Folder;
    std::mutex Lock;                   ///< for Pause only
    std::condition_variable_any Pause; ///< the wait between sweeps, cut short by the stop
    std::jthread Thread;               ///< last: it starts when everything else is ready
};
