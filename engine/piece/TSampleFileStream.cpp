#include "TSampleFileStream.h"

#include "Exceptions.h"
#include "FileIo.h"
#include "TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Empties a regular file; other files (a device) are written as they are.
bool Truncate(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return false;
    return !S_ISREG(info.st_mode) || info.st_size == 0 || ftruncate(descriptor, 0) == 0;
}

bool IsNoSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

} // namespace

TSampleFileStream::TSampleFileStream(int descriptor, std::string fileName, int64_t expectedBytes)
    : Name(std::move(fileName)) {
    const long long free = FreeSpaceOf(descriptor);
    if (free >= 0 && expectedBytes > free)
        throw Exception(NoSpaceText);
    Handle = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (Handle < 0 || !Truncate(Handle)) {
        const std::string reason = std::strerror(errno);
        if (Handle >= 0)
            close(Handle);
        throw EFOpenError("Cannot open file \"" + Name + "\". " + reason);
    }
    // Reserving the blocks at once makes each append far cheaper than allocating them write by
    // write. Only a hint: where the file system cannot reserve, the writes allocate as usual.
    if (expectedBytes > 0 && fallocate(Handle, FALLOC_FL_KEEP_SIZE, 0, expectedBytes) == 0)
        Reserved = expectedBytes;
}

TSampleFileStream::~TSampleFileStream() {
    if (Handle >= 0)
        close(Handle);
}

void TSampleFileStream::Write(const void* data, int64_t bytes) {
    if (Handle < 0)
        throw EWriteError("Stream write error: \"" + Name + "\" is closed.");
    // A write that stores nothing without an error has run out of room: that reads as ENOSPC.
    // Positional, so that the offset this descriptor shares with its original does not matter.
    const FileIoResult written = WriteAllAt(Handle, Position, data, bytes);
    Position += written.Bytes;
    if (written.Error != 0)
        Fail(written.Error);
}

void TSampleFileStream::Close() {
    if (Handle < 0)
        return;
    // Blocks reserved past what was written go back to the volume: cutting the file at its own
    // size frees them.
    if (Reserved > Position && ftruncate(Handle, Position) != 0)
        Fail(errno);
    const int handle = Handle;
    Handle = -1;
    if (close(handle) != 0)
        Fail(errno);
}

void TSampleFileStream::Fail(int error) const {
    if (IsNoSpace(error))
        throw Exception(NoSpaceText);
    throw EWriteError("Stream write error: \"" + Name + "\". " + std::strerror(error));
}
