/*
 * Creates a file of fixed size on its own duplicate of a descriptor, reserves its blocks, and
 * keeps one shared read-write mapping window over it. Remap slides that window to cover a
 * requested offset; Close and the destructor remove the window first and then the duplicate. The
 * constructor runs in a set order: check free space, duplicate, set the size, reserve, map the
 * first window. Any failure after the duplicate exists closes it before the exception leaves.
 */
#include "TMappedFile.h"

#include "Exceptions.h"
#include "TempFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const char* const NoSpace = "There is not enough memory or disk space to complete the operation.";

uint32_t AllocationGranularity() {
    // Window starts must be whole pages for mmap's offset, so the step is a common multiple of
    // 65536 and the page size: 4096-byte pages give 65536.
    return static_cast<uint32_t>(std::lcm<long>(65536, sysconf(_SC_PAGESIZE)));
}

} // namespace

TMappedFile::TMappedFile(int descriptor, const std::string& fileName, uint32_t size)
    : Granularity(AllocationGranularity())
    , FileSize(size) {
    const long long free = FreeSpaceOf(descriptor);
    // A negative result means the free space is unknown, and then the check is skipped.
    if (free >= 0 && static_cast<long long>(size) > free)
        throw Exception(NoSpace);
    FileHandle = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (FileHandle < 0)
        throw EOSError(errno, "Cannot open \"" + fileName + "\"");
    try {
        if (ftruncate(FileHandle, size) != 0)
            throw EOSError(errno, "Cannot set the size of \"" + fileName + "\"");
        // posix_fallocate returns its error instead of setting errno.
        if (const int error = size ? posix_fallocate(FileHandle, 0, size) : 0; error == ENOSPC)
            throw Exception(NoSpace);
        else if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            throw EOSError(error, "Cannot reserve space for \"" + fileName + "\"");
        if (size > 0)
            Remap(0);
    } catch (...) {
        close(FileHandle);
        FileHandle = -1;
        throw;
    }
}

TMappedFile::~TMappedFile() {
    Unmap();
    if (FileHandle >= 0)
        close(FileHandle);
}

void TMappedFile::Unmap() {
    if (View)
        munmap(View, ViewSize);
    View = nullptr;
}

void TMappedFile::Remap(uint32_t p) {
    if (p >= FileSize)
        throw EOSError(EINVAL, "Mapped file offset " + std::to_string(p) + " is past the end");
    Unmap();
    // For example, with Granularity 65536 and FileSize 1000000, p = 600000 gives ViewStart 589824,
    // ViewSize min(410176, 524288) = 410176 and ViewEnd 999999.
    ViewStart = p - p % Granularity;
    ViewSize = std::min(FileSize - ViewStart, MaxViewSize);
    ViewEnd = ViewStart + ViewSize - 1;
    void* view = mmap(nullptr, ViewSize, PROT_READ | PROT_WRITE, MAP_SHARED, FileHandle, ViewStart);
    if (view == MAP_FAILED)
        throw EOSError(errno, "Cannot map a view of a temporary file");
    View = static_cast<uint8_t*>(view);
}

void TMappedFile::Close() {
    // View is cleared even when the unmap fails, so the destructor does not unmap it again. The
    // duplicate stays open for the destructor to close.
    if (View && munmap(View, ViewSize) != 0) {
        View = nullptr;
        throw EOSError(errno, "Cannot unmap a temporary file");
    }
    View = nullptr;
    if (FileHandle >= 0) {
        const int fd = FileHandle;
        // Cleared before close, so a failed close is not retried by the destructor.
        FileHandle = -1;
        if (close(fd) != 0)
            throw EOSError(errno);
    }
}
