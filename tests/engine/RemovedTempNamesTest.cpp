// A cleaner of the temporary folder that removes every new name the moment it is created changes
// no document: each edit and the converting paste write their result through the file they created
// and the document reads that same file, never a file found again by its name.

#include "ClipboardConverter.h"
#include "FileSizeLimit.h"
#include "NameCleaner.h"
#include "PcmPieces.h"
#include "SampleEditFixture.h"
#include "TDataFile.h"
#include "TLargeFile.h"

#include <algorithm>
#include <functional>

namespace {

using Samples16 = std::vector<int16_t>;

constexpr int32_t Channels = 2;

struct CleanerCase {
    const char* Name;
    std::function<bool(Twavefile&)> Edit;
    /// What the edit makes of the source's samples, worked out on a plain vector.
    std::function<Samples16(const Samples16&)> Model;
    /// The peak index is built afresh from the result (reverse moves the old blocks instead).
    bool FreshIndex = true;
};

Samples16 Reversed(Samples16 samples) {
    std::reverse(samples.begin(), samples.end());
    // Reversing the samples also swaps the channels of each frame: swap them back.
    for (size_t i = 0; i + 1 < samples.size(); i += Channels)
        std::swap(samples[i], samples[i + 1]);
    return samples;
}

Samples16 Inverted(Samples16 samples) {
    for (int16_t& s : samples)
        s = s == -32768 ? s : int16_t(-s);
    return samples;
}

Samples16 Halved(Samples16 samples) {
    for (int16_t& s : samples)
        s = ExactRound(s, 0.5);
    return samples;
}

class SampleEditsUnderACleaner : public SampleEditTest,
                                 public testing::WithParamInterface<CleanerCase> {};

} // namespace

TEST_P(SampleEditsUnderACleaner, TheResultIsTheModelAndTheFileItWasWrittenTo) {
    const Samples16 source = TestSignal(120000, Channels, 17);
    Load(Channels, source);
    {
        const NameCleaner cleaner(TDataFile::SamplePrefix);
        ASSERT_TRUE(GetParam().Edit(Document));
        EXPECT_GE(cleaner.Removed(), 1);
    }
    EXPECT_TRUE(Ui.Errors.Messages.empty()) << Ui.Errors.Messages.front();
    const Samples16 expected = GetParam().Model(source);
    EXPECT_EQ(Samples(), expected);
    if (GetParam().FreshIndex)
        EXPECT_EQ(Document.peakindex, BuilderIndex(expected, Channels));
}

TEST_P(SampleEditsUnderACleaner, AFailedWriteLeavesTheDocumentAsItWas) {
    const Samples16 source = TestSignal(120000, Channels, 19);
    Load(Channels, source);
    const Tindexdata index = Document.peakindex;
    {
        const NameCleaner cleaner(TDataFile::SamplePrefix);
        const FileSizeLimit limit(100000);
        ASSERT_TRUE(GetParam().Edit(Document));
    }
    ASSERT_EQ(Ui.Errors.Messages.size(), 1u);
    EXPECT_NE(Ui.Errors.Messages.front().find("too large"), std::string::npos)
        << Ui.Errors.Messages.front();
    EXPECT_TRUE(Document.undostack.empty());
    EXPECT_EQ(Samples(), source);
    EXPECT_EQ(Document.peakindex, index);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEdit, SampleEditsUnderACleaner,
    testing::Values(
        CleanerCase{"FadeIn", [](Twavefile& d) { return d.fadein(1000, 90000); },
                    [](const Samples16& s) { return ModelFade(s, Channels, 1000, 90000, true); }},
        CleanerCase{"FadeOut", [](Twavefile& d) { return d.fadeout(0, 120000); },
                    [](const Samples16& s) { return ModelFade(s, Channels, 0, 120000, false); }},
        CleanerCase{"Amplify", [](Twavefile& d) { return d.amplify(50); }, Halved},
        CleanerCase{"Reverse", [](Twavefile& d) { return d.reverse(); }, Reversed, false},
        CleanerCase{"Invert", [](Twavefile& d) { return d.invert(); }, Inverted}),
    [](const testing::TestParamInfo<CleanerCase>& info) { return std::string(info.param.Name); });

TEST(ClipboardConverterUnderACleaner, TheResultIsReadFromTheFileItWasWrittenTo) {
    PcmPieces pieces;
    const Samples16 mono = TestSignal(70000, 1, 23);
    const auto source = pieces.Table(mono, 1, 44100);
    ClipboardConverter::Result result;
    {
        const NameCleaner cleaner(TDataFile::SamplePrefix);
        result = ClipboardConverter::Convert(*source, 44100, 2, {});
        EXPECT_GE(cleaner.Removed(), 1);
    }
    ASSERT_EQ(result.Length, int64_t(mono.size()) * 4);
    Samples16 stereo(mono.size() * 2);
    ASSERT_EQ(result.DataFile->ReadAt(0, stereo.data(), result.Length), result.Length);
    for (size_t f = 0; f < mono.size(); ++f)
        ASSERT_TRUE(stereo[2 * f] == mono[f] && stereo[2 * f + 1] == mono[f]) << f;
}
