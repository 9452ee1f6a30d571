#pragma once

#include "TestFiles.h"

#include <string>
#include <sys/types.h>

/// Another running instance: a process that holds `path` the way the program holds its files,
/// until `Stop`.
class LiveInstance {
public:
    explicit LiveInstance(const std::string& path);
    ~LiveInstance() { Stop(); }
    LiveInstance(const LiveInstance&) = delete;
    LiveInstance& operator=(const LiveInstance&) = delete;

    /// Ends the process as kill -9 would: nothing of it is cleaned up.
    void Stop();

private:
    pid_t Child = -1;
    int StopPipe = -1;
};
