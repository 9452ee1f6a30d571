#include "TSaveTarget.h"

#include "Exceptions.h"
#include "SyscallFaults.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

const std::vector<uint8_t> OldBytes = {'o', 'l', 'd'};
const std::vector<uint8_t> NewBytes = {'n', 'e', 'w', '!'};

/// The exit status of a child that could not inject its fault.
constexpr int NoFault = 77;

/// Runs `save` in a child process; the child's exit status, or −signal.
template <typename Save> int RunInChild(Save save) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            _exit(save());
        } catch (...) {
            _exit(91);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// Runs `save` in a child process, as the user "nobody" when this process is root (so that
/// permissions bind), with the file-creation mask `mask`; the child's exit status, or −signal.
template <typename Save> int RunSaveAs(mode_t mask, Save save) {
    return RunInChild([&] {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 90;
        umask(mask);
        return save();
    });
}

/// Saves `bytes` to `target` in this process; false when the save failed.
bool SaveHere(const std::string& target, const std::vector<uint8_t>& bytes) {
    try {
        TSaveTarget save(target);
        WriteWholeFile(save.NewName(), bytes);
        save.Commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// The entries of `folder` with the shape of a save's hidden new file for `name`.
std::vector<std::string> HiddenFilesOf(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& entry : Listing(folder))
        if (entry.size() == name.size() + 12 && entry.starts_with("." + name + ".") &&
            entry.ends_with(".tmp"))
            found.push_back(entry);
    return found;
}

/// Saves `bytes` through a save target in the child: 0 when written and committed.
int SaveInChild(const std::string& target, const std::vector<uint8_t>& bytes) {
    try {
        TSaveTarget save(target);
        const int file = open(save.NewName().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (file < 0)
            return 1;
        const bool written = write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        close(file);
        if (!written)
            return 2;
        save.Commit();
        return 0;
    } catch (const std::exception&) {
        return 3;
    }
}

} // namespace

TEST(TSaveTarget, CommitReplacesTheTargetAndKeepsItsPermissions) {
    TempDir dir;
    const std::string target = dir.File("song.wav");
    WriteWholeFile(target, OldBytes);
    chmod(target.c_str(), 0640);
    {
        TSaveTarget save(target);
        EXPECT_EQ(ModeOf(save.NewName()), 0600u) << "the target's permissions come at the commit";
        EXPECT_EQ(ReadWholeFile(target), OldBytes) << "the target stays until the commit";
        WriteWholeFile(save.NewName(), NewBytes);
        save.Commit();
    }
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"song.wav"});
}

TEST(TSaveTarget, NewTargetGetsTheModeOfANewFile) {
    TempDir dir;
    const mode_t mask = umask(027);
    const std::string target = dir.File("new.mp3");
    {
        TSaveTarget save(target);
        WriteWholeFile(save.NewName(), NewBytes);
        save.Commit();
    }
    umask(mask);
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
    EXPECT_EQ(ModeOf(target), 0640u);
}

TEST(TSaveTarget, NamesUpToTheFileSystemsLimitAreSaved) {
    // 2-byte characters put the cut inside a character for some lengths.
    const std::string twoByte = "\xC3\xA9";
    for (const std::string& name :
         {std::string(240, 'a') + ".wav", std::string(244, 'b') + ".wav",
          std::string(251, 'c') + ".wav", std::string(250, 'd') + twoByte + ".mp", [&] {
              std::string text;
              while (text.size() < 250)
                  text += twoByte;
              return text + ".wav";
          }()}) {
        TempDir dir;
        const std::string target = dir.File(name);
        {
            TSaveTarget save(target);
            WriteWholeFile(save.NewName(), NewBytes);
            save.Commit();
        }
        EXPECT_EQ(ReadWholeFile(target), NewBytes) << name.size();
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{name});
    }
}

TEST(TSaveTarget, WithoutCommitTheTargetStaysAndNothingIsLeft) {
    TempDir dir;
    const std::string target = dir.File("keep.wav");
    WriteWholeFile(target, OldBytes);
    {
        TSaveTarget save(target);
        WriteWholeFile(save.NewName(), NewBytes);
    }
    EXPECT_EQ(ReadWholeFile(target), OldBytes);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"keep.wav"});
}

TEST(TSaveTarget, SymbolicLinkIsFollowed) {
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/take.wav");
    WriteWholeFile(real, OldBytes);
    const std::string link = dir.File("link.wav");
    fs::create_symlink(real, link);
    {
        TSaveTarget save(link);
        WriteWholeFile(save.NewName(), NewBytes);
        save.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), NewBytes);
    EXPECT_EQ(Listing(dir.File("real")), std::vector<std::string>{"take.wav"});
}

TEST(TSaveTarget, FolderWithADotWorks) {
    TempDir dir;
    fs::create_directory(dir.File("v1.2"));
    const std::string target = dir.File("v1.2/mix");
    {
        TSaveTarget save(target);
        WriteWholeFile(save.NewName(), NewBytes);
        save.Commit();
    }
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
}

TEST(TSaveTarget, MissingFolderIsAClearOpenError) {
    TempDir dir;
    const std::string target = dir.File("nowhere/x.mp3");
    try {
        TSaveTarget save(target);
        FAIL() << "created a file in a missing folder";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Can not open file\r\"" + target +
                                             "\": No such file or directory\rNo file was created.");
    }
}

TEST(TSaveTarget, FailedRenameIsAClearWriteErrorAndLeavesNothing) {
    TempDir dir;
    const std::string target = dir.File("folder.wav");
    fs::create_directory(target);
    WriteWholeFile(dir.File("folder.wav/inside"), OldBytes);
    {
        TSaveTarget save(target);
        WriteWholeFile(save.NewName(), NewBytes);
        try {
            save.Commit();
            FAIL() << "renamed a file over a folder";
        } catch (const EWriteError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot replace \"" + target + "\". ", 0), 0u)
                << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"folder.wav"});
}

TEST(TSaveTarget, PermissionsComeAfterWritingSoThatNoMaskStopsTheSave) {
    TempDir dir;
    chown(dir.Path().c_str(), 65534, 65534);
    const std::string fresh = dir.File("fresh.wav");
    // A mask without the owner's write permission, as some locked-down desktops set.
    EXPECT_EQ(RunSaveAs(0277, [&] { return SaveInChild(fresh, NewBytes); }), 0);
    EXPECT_EQ(ReadWholeFile(fresh), NewBytes);
    EXPECT_EQ(ModeOf(fresh), 0400u);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"fresh.wav"});
}

TEST(TSaveTarget, ATargetItsUserMayNotWriteIsLeftAsItIs) {
    TempDir dir;
    // The folder is the user's, so only the file's own permissions protect it.
    chown(dir.Path().c_str(), 65534, 65534);
    const std::string readOnly = dir.File("read-only.wav");
    WriteWholeFile(readOnly, OldBytes);
    chown(readOnly.c_str(), 65534, 65534);
    chmod(readOnly.c_str(), 0444);
    const std::string linked = dir.File("link.wav");
    fs::create_symlink(readOnly, linked);
    for (const std::string& target : {readOnly, linked}) {
        const std::string expected = "Can not open file\r\"" + target +
                                     "\": Permission denied\rThe existing file is unchanged.";
        EXPECT_EQ(RunSaveAs(022,
                            [&] {
                                try {
                                    TSaveTarget save(target);
                                    return 1;
                                } catch (const EFOpenError& e) {
                                    return e.what() == expected ? 0 : 2;
                                }
                            }),
                  0)
            << target;
    }
    EXPECT_EQ(ReadWholeFile(readOnly), OldBytes);
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"link.wav", "read-only.wav"}));
}

TEST(TSaveTarget, RootReplacesAReadOnlyTarget) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may write any file";
    TempDir dir;
    const std::string target = dir.File("read-only.wav");
    WriteWholeFile(target, OldBytes);
    chown(target.c_str(), 65534, 65534);
    chmod(target.c_str(), 0444);
    EXPECT_EQ(SaveInChild(target, NewBytes), 0);
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
    EXPECT_EQ(ModeOf(target), 0444u);
}

TEST(TSaveTarget, ASaveWhoseProcessEndsBeforeTheCommitLeavesNothingBeside) {
    TempDir dir;
    chown(dir.Path().c_str(), 65534, 65534);
    const std::string target = dir.File("song.wav");
    WriteWholeFile(target, OldBytes);
    chown(target.c_str(), 65534, 65534);
    for (const bool killed : {false, true}) {
        const int status = RunSaveAs(022, [&] {
            TSaveTarget save(target);
            WriteWholeFile(save.NewName(), NewBytes);
            // The process ends without the commit and without the save's own clean-up.
            if (killed)
                raise(SIGKILL);
            _exit(0);
            return 1;
        });
        EXPECT_EQ(status, killed ? -SIGKILL : 0);
        EXPECT_EQ(ReadWholeFile(target), OldBytes);
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"song.wav"}) << killed;
    }
}

TEST(TSaveTarget, WithoutNamelessFilesTheSaveGoesThroughAHiddenFile) {
    TempDir dir;
    const std::string target = dir.File("song.wav");
    WriteWholeFile(target, OldBytes);
    chmod(target.c_str(), 0640);
    const int status = RunInChild([&] {
        if (!SyscallFaults::RefuseNamelessFiles())
            return NoFault;
        TSaveTarget save(target);
        if (save.NewName().starts_with("/proc/") ||
            Listing(dir.Path()) !=
                std::vector<std::string>{"." + save.NewName().substr(dir.Path().size() + 2),
                                         "song.wav"})
            return 1;
        WriteWholeFile(save.NewName(), NewBytes);
        save.Commit();
        return 0;
    });
    if (status == NoFault)
        GTEST_SKIP() << "no seccomp filters here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"song.wav"});
}

// A save that ends before its rename may leave its new file under the hidden name: always where
// the file system has no nameless files, and between the link and the rename where it has. The
// next save to the same target removes it once it is a minute old.
TEST(TSaveTarget, LeftoversOfSavesEndedBeforeTheRenameGoWithALaterSaveToTheTarget) {
    struct Case {
        bool Nameless;
        bool KilledAtRename; ///< else killed while writing
        std::vector<uint8_t> LeftOver;
    };
    for (const Case& c :
         {Case{false, false, NewBytes}, Case{false, true, NewBytes}, Case{true, true, NewBytes}}) {
        SCOPED_TRACE(std::string(c.Nameless ? "nameless" : "hidden") +
                     (c.KilledAtRename ? ", killed at the rename" : ", killed while writing"));
        TempDir dir;
        const std::string target = dir.File("song.wav");
        WriteWholeFile(target, OldBytes);
        const int status = RunInChild([&] {
            if (!c.Nameless && !SyscallFaults::RefuseNamelessFiles())
                return NoFault;
            TSaveTarget save(target);
            WriteWholeFile(save.NewName(), NewBytes);
            if (!c.KilledAtRename)
                raise(SIGKILL);
            if (!SyscallFaults::KillAtRename())
                return NoFault;
            save.Commit();
            return 0;
        });
        if (status == NoFault)
            GTEST_SKIP() << "no seccomp filters here";
        EXPECT_EQ(status, c.KilledAtRename ? -SIGSYS : -SIGKILL);
        EXPECT_EQ(ReadWholeFile(target), OldBytes);
        const std::vector<std::string> left = HiddenFilesOf(dir.Path(), "song.wav");
        ASSERT_EQ(left.size(), 1u) << testing::PrintToString(Listing(dir.Path()));
        EXPECT_EQ(ReadWholeFile(dir.File(left[0])), c.LeftOver);
        // Another target's save leaves it, and so does a save to this target while it is young.
        ASSERT_TRUE(SaveHere(dir.File("other.mp3"), NewBytes));
        ASSERT_TRUE(SaveHere(target, OldBytes));
        EXPECT_EQ(HiddenFilesOf(dir.Path(), "song.wav"), left);
        MakeOld(dir.File(left[0]), 61);
        ASSERT_TRUE(SaveHere(target, NewBytes));
        EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"other.mp3", "song.wav"}));
        EXPECT_EQ(ReadWholeFile(target), NewBytes);
    }
}

/// Runs `save` in a child that installs no fault itself; while the child waits at a point of its
/// own choice, `whileRunning` runs here. `save` gets the descriptors to announce the point on and
/// to wait for the resumption on. The child's exit status, or −signal.
template <typename Save, typename WhileRunning>
int RunPaused(Save save, WhileRunning whileRunning) {
    int announce[2], resume[2];
    if (pipe(announce) != 0 || pipe(resume) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(announce[0]);
        close(resume[1]);
        try {
            _exit(save(announce[1], resume[0]));
        } catch (...) {
            _exit(91);
        }
    }
    close(announce[1]);
    close(resume[0]);
    char byte = 0;
    if (read(announce[0], &byte, 1) == 1)
        whileRunning();
    const bool resumed = write(resume[1], &byte, 1) == 1;
    close(announce[0]);
    close(resume[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return !resumed ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(TSaveTarget, TheHiddenFileOfARunningSaveStays) {
    TempDir dir;
    const std::string target = dir.File("song.wav");
    WriteWholeFile(target, OldBytes);
    const int status = RunPaused(
        [&](int announce, int resume) {
            if (!SyscallFaults::RefuseNamelessFiles())
                return NoFault;
            TSaveTarget save(target);
            WriteWholeFile(save.NewName(), NewBytes);
            char byte = 0;
            if (write(announce, &byte, 1) != 1 || read(resume, &byte, 1) != 1)
                return 2;
            save.Commit();
            return 0;
        },
        [&] {
            // Old enough, but held: another save to the target leaves it.
            const std::vector<std::string> running = HiddenFilesOf(dir.Path(), "song.wav");
            ASSERT_EQ(running.size(), 1u);
            MakeOld(dir.File(running[0]));
            EXPECT_TRUE(SaveHere(target, OldBytes));
            EXPECT_EQ(HiddenFilesOf(dir.Path(), "song.wav"), running);
        });
    if (status == NoFault)
        GTEST_SKIP() << "no seccomp filters here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"song.wav"}));
}

TEST(TSaveTarget, TheLinkedFileOfASaveBetweenLinkAndRenameStaysWhileItRuns) {
    TempDir dir;
    const std::string target = dir.File("song.wav");
    WriteWholeFile(target, OldBytes);
    const int status = RunPaused(
        [&](int announce, int resume) {
            if (!SyscallFaults::PauseAtRename(announce, resume))
                return NoFault;
            TSaveTarget save(target);
            WriteWholeFile(save.NewName(), NewBytes);
            save.Commit();
            return 2;
        },
        [&] {
            // Old enough, but held: another save to the target leaves it.
            const std::vector<std::string> linked = HiddenFilesOf(dir.Path(), "song.wav");
            ASSERT_EQ(linked.size(), 1u);
            EXPECT_EQ(ReadWholeFile(dir.File(linked[0])), NewBytes);
            MakeOld(dir.File(linked[0]));
            EXPECT_TRUE(SaveHere(target, OldBytes));
            EXPECT_EQ(HiddenFilesOf(dir.Path(), "song.wav"), linked);
        });
    if (status == NoFault)
        GTEST_SKIP() << "no seccomp filters here";
    EXPECT_EQ(status, 0);
    // The save ended there; its file is now a leftover that the next save to the target removes.
    ASSERT_EQ(HiddenFilesOf(dir.Path(), "song.wav").size(), 1u);
    EXPECT_TRUE(SaveHere(target, NewBytes));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"song.wav"}));
    EXPECT_EQ(ReadWholeFile(target), NewBytes);
}

TEST(TSaveTarget, OnlyTheNewFilesOwnPatternIsCleanedUp) {
    TempDir dir;
    const std::vector<std::string> leftovers = {".new.wav.ABC123.tmp", ".new.wav.Zz09aB.tmp",
                                                ".new.wav.000000.tmp"};
    const std::vector<std::string> others = {
        ".new.wav.ABC12.tmp",      // five unique characters
        ".new.wav.ABC1234.tmp",    // seven
        ".new.wav.AB-DEF.tmp",     // not a letter or digit
        "new.wav.ABCDEF.tmp",      // not hidden
        ".new.wav.ABCDEF.tmp.bak", // another ending
        ".new.wavXABCDEF.tmp",     // no dot before the unique characters
        ".new.ABCDEF.tmp",         // a shorter name
        ".song.wav.ABC123.tmp",    // another target's
        ". .000000.tmp",           "..ABCDEF.tmp", "song.wav"};
    for (const auto& name : leftovers)
        WriteWholeFile(dir.File(name), OldBytes);
    for (const auto& name : others)
        WriteWholeFile(dir.File(name), OldBytes);
    // Only regular files: a folder and a symbolic link of the shape stay.
    fs::create_directory(dir.File(".new.wav.FOLDER.tmp"));
    fs::create_symlink(dir.File(".new.wav.ABC123.tmp"), dir.File(".new.wav.LINK01.tmp"));
    std::vector<std::string> kept = others;
    kept.insert(kept.end(), {".new.wav.FOLDER.tmp", ".new.wav.LINK01.tmp", "new.wav"});
    if (geteuid() == 0) {
        // Another user's file is that user's business.
        WriteWholeFile(dir.File(".new.wav.THEIRS.tmp"), OldBytes);
        chown(dir.File(".new.wav.THEIRS.tmp").c_str(), 65534, 65534);
        kept.push_back(".new.wav.THEIRS.tmp");
    }
    for (const std::string& name : Listing(dir.Path()))
        MakeOld(dir.File(name));
    // Written just now: perhaps a starting save's file that it has not locked yet.
    WriteWholeFile(dir.File(".new.wav.YOUNG1.tmp"), OldBytes);
    kept.push_back(".new.wav.YOUNG1.tmp");
    std::sort(kept.begin(), kept.end());
    ASSERT_TRUE(SaveHere(dir.File("new.wav"), NewBytes));
    EXPECT_EQ(Listing(dir.Path()), kept);
}

TEST(TSaveTarget, ATargetNamedLikeItsOwnNewFilesIsNoLeftover) {
    // The prefix of the new files keeps 243 characters of the name: of this name, "." and 243
    // dots and ".", which the name itself continues with six letters and ".tmp".
    TempDir dir;
    const std::string target = dir.File(std::string(245, '.') + "ABCDEF.tmp");
    WriteWholeFile(target, OldBytes);
    MakeOld(target);
    {
        TSaveTarget unfinished(target);
        WriteWholeFile(unfinished.NewName(), NewBytes);
    }
    EXPECT_EQ(ReadWholeFile(target), OldBytes);
}
