// Piece tables and mapped files checked against sox's own reading of the same audio.
#include "Exceptions.h"
#include "OpenedFile.h"
#include "Settings.h"
#include "TLargeFile.h"
#include "TMappedFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes a 16-bit, 44100 Hz WAV of the given length and channel count with sox's synth effect,
// lowered by one decibel. Each call writes the same tone.wav, so it replaces the file of the
// previous call.
std::string MakeTone(const TempDir& dir, int channels, double seconds) {
    const std::string path = dir.File("tone.wav");
    RunProgram({"sox", "-n", "-r", "44100", "-c", std::to_string(channels), "-b", "16", path,
                "synth", std::to_string(seconds), "sine", "440", "sine", "660", "gain", "-1"});
    return path;
}

} // namespace

TEST(SoxOracle, TableOverDecodedFileReadsWhatSoxReads) {
    if (!HaveProgram("sox"))
        GTEST_SKIP() << "sox missing";
    TempDir dir;
    for (int channels : {1, 2}) {
        const std::string wav = MakeTone(dir, channels, 1.7);
        const std::string soxRaw = RunProgram({"sox", wav, "-t", "raw", "-"});
        const auto raw = ToSamples(std::vector<uint8_t>(soxRaw.begin(), soxRaw.end()));
        // The samples follow the canonical 44-byte WAV header, so the table covers only the sample
        // bytes.
        const auto size = int64_t(std::filesystem::file_size(wav)) - 44;
        auto table =
            TLargeFile::CreateWithFile("tone", TDataFile::Open(wav), size, channels, 44100);
        // TotalSize counts bytes and ReadAt takes a byte offset, two bytes per 16-bit sample, so
        // sample i is read at offset 2i.
        ASSERT_EQ(table->TotalSize, int64_t(raw.size() * 2));
        for (size_t i = 0; i < raw.size(); ++i)
            ASSERT_EQ(table->ReadAt(int64_t(i * 2)), raw[i]) << i;
    }
}

TEST(SoxOracle, MappedFileWrittenBackwardsEqualsSoxReverse) {
    if (!HaveProgram("sox"))
        GTEST_SKIP() << "sox missing";
    TempDir dir;
    Settings.tempfolder = dir.Path();
    const int channels = 2;
    const std::string wav = MakeTone(dir, channels, 3.3);
    const int64_t size = int64_t(std::filesystem::file_size(wav)) - 44;
    auto table = TLargeFile::CreateWithFile("tone", TDataFile::Open(wav), size, channels, 44100);

    const std::string out = dir.File("reversed.tmp");
    const OpenedFile file(out);
    // The mapped file is as large as the WAV. Its first 44 bytes are never written, so they must
    // stay zero.
    TMappedFile mapped(file.Descriptor(), out, uint32_t(44 + size));
    EXPECT_EQ(mapped.Granularity % 65536, 0u);
    const int64_t frames = table->Frames();
    std::vector<uint32_t> viewStarts;
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Frame f of the table goes to frame frames-1-f of the output, and the channel order
            // inside a frame is kept, as sox's reverse effect does. With 10 stereo frames, f=0 and
            // c=1 land at 44 + (9*2+1)*2 = 82.
            const uint32_t p = uint32_t(44 + ((frames - 1 - f) * channels + c) * 2);
            mapped.MapAt(p);
            // Each distinct view start is kept. This lets the test check alignment to the
            // granularity and prove that more than one view was used.
            if (viewStarts.empty() || viewStarts.back() != mapped.ViewStart)
                viewStarts.push_back(mapped.ViewStart);
            const int16_t s = table->ReadAt((f * channels + c) * 2);
            std::memcpy(mapped.View + (p - mapped.ViewStart), &s, 2);
            ASSERT_LE(mapped.ViewSize, TMappedFile::MaxViewSize);
        }
    mapped.Close();
    for (uint32_t start : viewStarts)
        EXPECT_EQ(start % mapped.Granularity, 0u);
    EXPECT_GT(viewStarts.size(), 1u);

    const auto bytes = ReadWholeFile(out);
    ASSERT_EQ(int64_t(bytes.size()), 44 + size);
    for (int i = 0; i < 44; ++i)
        ASSERT_EQ(bytes[size_t(i)], 0) << i;
    const std::string soxReversed = RunProgram({"sox", wav, "-t", "raw", "-", "reverse"});
    ASSERT_EQ(soxReversed.size(), size_t(size));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 44, soxReversed.data(), size_t(size)));
}

TEST(TMappedFile, UnwritableFileRaisesAndEmptyFileHasNoView) {
    TempDir dir;
    const OpenedFile readOnly(dir.File("read-only"), O_RDONLY | O_CREAT);
    // Both a descriptor opened only for reading and no descriptor at all make the constructor
    // throw.
    EXPECT_THROW(TMappedFile(readOnly.Descriptor(), readOnly.Path(), 100), Exception);
    EXPECT_THROW(TMappedFile(-1, "nothing", 100), Exception);
    const OpenedFile file(dir.File("empty"));
    // A size of zero maps nothing: View stays null and any MapAt throws.
    TMappedFile empty(file.Descriptor(), file.Path(), 0);
    EXPECT_EQ(empty.View, nullptr);
    EXPECT_THROW(empty.MapAt(0), Exception);
    empty.Close();
}
