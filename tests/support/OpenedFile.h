#pragma once

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

/// A file a test opens (by default for reading and writing, created when missing), closed when
/// the object goes; for the classes that write through a descriptor they are given.
class OpenedFile {
public:
    explicit OpenedFile(const std::string& path, int flags = O_RDWR | O_CREAT)
        : Name(path)
        , Handle(open(path.c_str(), flags | O_CLOEXEC, 0600)) {
        if (Handle < 0)
            throw std::runtime_error("cannot open " + path);
    }
    ~OpenedFile() { close(Handle); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    const std::string& Path() const { return Name; }
    int Descriptor() const { return Handle; }

private:
    std::string Name;
    int Handle;
};
