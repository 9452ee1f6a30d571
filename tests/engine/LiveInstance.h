#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>

/// Sets the file's times `seconds` back; an hour is past the age that spares a file being made.
void MakeOld(const std::string& path, time_t seconds = 3600);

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
