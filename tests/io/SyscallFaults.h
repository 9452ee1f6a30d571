#pragma once

/// Faults injected into this process's own system calls through a seccomp filter, for tests that
/// run a save in a forked child. A filter lasts as long as the process and cannot be taken back,
/// so install one in a child only. Each call returns false where the kernel or the processor
/// architecture offers no such filter.
class SyscallFaults {
public:
    /// Makes every open with O_TMPFILE fail with EOPNOTSUPP, as on vfat, exFAT and most FUSE
    /// file systems, which have no files without a name.
    static bool RefuseNamelessFiles();
    /// Ends the process with SIGSYS at its first rename, as a kill would just before it.
    static bool KillAtRename();
    /// At its first rename the process writes a byte to the descriptor `announce`, waits for one
    /// from `resume` and then ends with status 0, without renaming: a save paused between the
    /// link and the rename, as long as the test wants.
    static bool PauseAtRename(int announce, int resume);
};
