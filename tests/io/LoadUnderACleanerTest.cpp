// A cleaner of the temporary folder that removes every new name the moment it is created changes
// no load: the decoder writes the file it created, header included, and the document reads that
// same file, never a file found again by its name.
#include "AudioFixtures.h"
#include "FakeUserInterface.h"
#include "FileSizeLimit.h"
#include "NameCleaner.h"
#include "Settings.h"
#include "TDataFile.h"
#include "TLoadWorker.h"
#include "TestDocument.h"
#include "TestFiles.h"
#include "Twavefile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CleanerCase {
    const char* File;
    const char* Source; ///< lossless: the WAV it gives back; lossy: nullptr, ffmpeg's decode
};

uint32_t At32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

class LoadUnderACleaner : public testing::TestWithParam<CleanerCase> {
protected:
    LoadUnderACleaner() { Settings.tempfolder = Temp.Path() + "/"; }

    ScopedWorker Worker{opload, &TLoadWorker::loadworker};
    FakeUserInterface Ui;
    TempDir Temp;
    Twavefile Document;
};

} // namespace

TEST_P(LoadUnderACleaner, TheDocumentHoldsTheDecodedSamples) {
    const CleanerCase& c = GetParam();
    {
        const NameCleaner cleaner(TDataFile::SamplePrefix);
        Document.loadfile(Fixture(c.File));
        EXPECT_GE(cleaner.Removed(), 1);
    }
    ASSERT_FALSE(Document.loadfailed);
    EXPECT_TRUE(Ui.Errors.Messages.empty());
    const std::vector<int16_t> samples = TableSamples(*Document.table);
    EXPECT_TRUE(LoadedSamplesMatch(samples, Fixture(c.File), c.Source ? Fixture(c.Source) : ""));
    // The header was finished in the same file.
    uint8_t header[44] = {};
    ASSERT_EQ(Document.table->Chunks.at(0).DataFile->ReadAt(0, header, 44), 44);
    EXPECT_EQ(At32(header + 40), samples.size() * 2);
    EXPECT_EQ(At32(header + 4), samples.size() * 2 + 36);
}

TEST_P(LoadUnderACleaner, AFailedWriteFailsTheLoadWithItsMessage) {
    {
        const NameCleaner cleaner(TDataFile::SamplePrefix);
        const FileSizeLimit limit(30000);
        Document.loadfile(Fixture(GetParam().File));
    }
    ASSERT_EQ(Ui.Errors.Messages.size(), 1u);
    EXPECT_NE(Ui.Errors.Messages.front().find("too large"), std::string::npos)
        << Ui.Errors.Messages.front();
    EXPECT_TRUE(Document.loadfailed);
    EXPECT_FALSE(Document.table);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadUnderACleaner,
                         testing::Values(CleanerCase{"tone.wav", "tone.wav"},
                                         CleanerCase{"tone.flac", "tone.wav"},
                                         CleanerCase{"mono.flac", "mono.wav"},
                                         CleanerCase{"tone.wv", "tone.wav"},
                                         CleanerCase{"tone.mp3", nullptr}),
                         [](const testing::TestParamInfo<CleanerCase>& info) {
                             std::string name = info.param.File;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });
