/*
 * Builds small classic BPF seccomp programs that make chosen system calls of this process fail,
 * kill it or trap, and installs them with prctl. Install puts an architecture check in front of
 * each program, so calls of any other architecture pass. InstallAtRename tests the call number
 * against each rename variant the platform defines. PauseAtRename must store its two descriptors
 * in file-scope variables before its filter goes in, because the SIGSYS handler that runs at the
 * trapped rename reads them. Where Architecture is 0, nothing is installed and each call returns
 * false.
 */
#include "SyscallFaults.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr uint32_t Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t Architecture = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t Architecture = 0;
#endif

constexpr uint32_t ArchitectureOffset = offsetof(seccomp_data, arch);
constexpr uint32_t NumberOffset = offsetof(seccomp_data, nr);
/// The low half of the third argument, little-endian: the flags of openat.
constexpr uint32_t ThirdArgumentOffset = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t);

sock_filter Load(uint32_t offset) {
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}

sock_filter Return(uint32_t action) {
    return BPF_STMT(BPF_RET | BPF_K, action);
}

/// Jumps `skip` instructions ahead when the accumulator differs from `value`.
sock_filter SkipUnless(uint32_t value, uint8_t skip) {
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip);
}

/// Installs `program` behind a check that allows every call of another architecture.
bool Install(const std::vector<sock_filter>& program) {
    if (Architecture == 0)
        return false;
    // A matching arch word falls through to the unconditional jump over the allow, so the run goes
    // on at instruction 4, the first of `program`. Any other word skips that jump and lands on the
    // allow.
    std::vector<sock_filter> filter = {Load(ArchitectureOffset), SkipUnless(Architecture, 1),
                                       BPF_STMT(BPF_JMP | BPF_JA, 1), Return(SECCOMP_RET_ALLOW)};
    filter.insert(filter.end(), program.begin(), program.end());
    const sock_fprog compiled{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without no_new_privs an unprivileged process may not install a filter. If either prctl
    // fails, false is returned.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &compiled) == 0;
}

/// Installs a filter that takes `action` at every rename.
bool InstallAtRename(uint32_t action) {
    std::vector<sock_filter> program = {Load(NumberOffset)};
    for (const uint32_t call : {
#ifdef __NR_rename
             uint32_t(__NR_rename),
#endif
             uint32_t(__NR_renameat), uint32_t(__NR_renameat2)}) {
        // The accumulator keeps the call number across the loop, so each pair tests one number: a
        // match falls to the action, and any other number skips it.
        program.push_back(SkipUnless(call, 1));
        program.push_back(Return(action));
    }
    program.push_back(Return(SECCOMP_RET_ALLOW));
    return Install(program);
}

int AnnounceDescriptor = -1;
int ResumeDescriptor = -1;

void AnnounceWaitAndEnd(int) {
    char byte = 0;
    // Only write, read and _exit run here, all async-signal-safe. The status is 0 only after a
    // byte went out and one came back; the trapped rename itself never runs.
    if (write(AnnounceDescriptor, &byte, 1) == 1 && read(ResumeDescriptor, &byte, 1) == 1)
        _exit(0);
    _exit(1);
}

} // namespace

bool SyscallFaults::RefuseNamelessFiles() {
    // O_TMPFILE is its own bit together with O_DIRECTORY; the own bit marks it.
    constexpr uint32_t NamelessBit = O_TMPFILE & ~O_DIRECTORY;
    return Install({
        Load(NumberOffset),
        SkipUnless(__NR_openat, 3),
        Load(ThirdArgumentOffset),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, NamelessBit, 0, 1),
        Return(SECCOMP_RET_ERRNO | EOPNOTSUPP),
        Return(SECCOMP_RET_ALLOW),
    });
}

bool SyscallFaults::KillAtRename() {
    return InstallAtRename(SECCOMP_RET_KILL_PROCESS);
}

bool SyscallFaults::PauseAtRename(int announce, int resume) {
    AnnounceDescriptor = announce;
    ResumeDescriptor = resume;
    struct sigaction action {};
    action.sa_handler = AnnounceWaitAndEnd;
    return sigaction(SIGSYS, &action, nullptr) == 0 && InstallAtRename(SECCOMP_RET_TRAP);
}
