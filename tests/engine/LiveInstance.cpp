/*
 * Forks a child that opens `path`, takes a shared flock on it, then blocks reading a pipe. Tests
 * therefore see the file held by another live process until Stop kills it.
 */
#include "LiveInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

LiveInstance::LiveInstance(const std::string& path) {
    int ready[2], stop[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(stop), 0);
    Child = fork();
    if (Child == 0) { // only system calls between fork and exit
        close(stop[1]);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        flock(fd, LOCK_SH);
        char byte = 1;
        [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
        [[maybe_unused]] const ssize_t read = ::read(stop[0], &byte, 1);
        _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    char byte = 0;
    // Blocking for the ready byte means the lock is held before the constructor returns.
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    StopPipe = stop[1];
}

void LiveInstance::Stop() {
    if (Child <= 0)
        return;
    kill(Child, SIGKILL);
    close(StopPipe);
    waitpid(Child, nullptr, 0);
    // Setting Child to -1 makes a second Stop, such as the destructor's, return at once.
    Child = -1;
}
