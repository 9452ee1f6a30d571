// The sweep of the files that dead instances left: it goes on while a dead instance's file is too
// young to delete, removes it once it is old enough, spares every live instance's file, and ends
// by itself when nothing is left to wait for, or at once with its owner.
#include "TOrphanSweep.h"

#include "LiveInstance.h"
#include "TestFiles.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

/// Threads of this process.
size_t ThreadCount() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return size_t(std::distance(begin(tasks), end(tasks)));
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

} // namespace

TEST(TOrphanSweep, FilesOfAnInstanceThatJustCrashedGoOnceOldEnough) {
    TempDir dir;
    const std::string live = dir.File("~weLIVE01.tmp"); // young and held
    const LiveInstance instance(live);
    const std::string crashed = dir.File("~weDEAD01.tmp"); // nine seconds ago
    const std::string older = dir.File("~wiDEAD02.tmp");   // an hour ago
    WriteWholeFile(crashed, {1});
    WriteWholeFile(older, {2});
    MakeOld(crashed, 9);
    MakeOld(older);
    const size_t threads = ThreadCount();
    const TOrphanSweep sweep(dir.Path());
    EXPECT_TRUE(WaitFor([&] { return !Exists(older); }, 30, "the old file's removal"));
    EXPECT_TRUE(WaitFor([&] { return !Exists(crashed); }, 30, "the young file's removal"));
    // Nothing is left to wait for: the live instance's file is held.
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threads; }, 30, "the sweep's end"));
    EXPECT_TRUE(Exists(live));
}

TEST(TOrphanSweep, EndsWithItsOwnerWithoutWaitingForYoungFiles) {
    TempDir dir;
    const std::string crashed = dir.File("~weDEAD01.tmp"); // due in ten seconds
    WriteWholeFile(crashed, {1});
    const size_t threads = ThreadCount();
    {
        const TOrphanSweep sweep(dir.Path());
        EXPECT_EQ(ThreadCount(), threads + 1);
    }
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_TRUE(Exists(crashed)) << "the sweep waited for the file instead of ending";
}
