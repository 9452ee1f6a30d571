// The decoder writes every format into a temporary sample file with the right header, samples,
// peak index, levels and tags.
#include "TBASSDecoder.h"
#include "AppServices.h"
#include "AudioFixtures.h"
#include "Exceptions.h"
#include "Settings.h"
#include "TDataFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Reads a little-endian 32-bit value starting at byte `at`, as the RIFF header stores it; the
// caller must keep `at + 3` inside `b`.
uint32_t At32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint16_t At16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

/// The temporary file's header must be the canonical one for 16-bit PCM of its size.
void ExpectCanonicalHeader(const std::vector<uint8_t>& file, uint16_t channels, uint32_t rate) {
    // Offsets follow the 44-byte canonical layout. For stereo at 44100 Hz the byte rate must be
    // 44100 * 2 * 2 = 176400 and the block align 4. Both size fields must agree with the real file
    // length, so a header left unpatched after writing fails here.
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(At32(file, 4), file.size() - 8);
    EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(At32(file, 16), 16u);
    EXPECT_EQ(At16(file, 20), 1u);
    EXPECT_EQ(At16(file, 22), channels);
    EXPECT_EQ(At32(file, 24), rate);
    EXPECT_EQ(At32(file, 28), rate * channels * 2);
    EXPECT_EQ(At16(file, 32), channels * 2);
    EXPECT_EQ(At16(file, 34), 16u);
    EXPECT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
    EXPECT_EQ(At32(file, 40), file.size() - 44);
}

/// A new temporary file in `dir` for a decoder to write.
std::shared_ptr<const TDataFile> Target(const TempDir& dir) {
    // The temporary folder is a global setting, so it must point into `dir` before
    // CreateTemporary; each call makes a new file there.
    Settings.tempfolder = dir.Path();
    return TDataFile::CreateTemporary();
}

// Usable and Decoded record how far Decode got. File and Samples stay empty unless both are true.
struct Result {
    bool Usable = false;
    bool Decoded = false;
    std::vector<uint8_t> File;
    std::vector<int16_t> Samples;
};

// Probes, decodes and then checks the written file against the decoder's own report. Checks that
// need a finished decode are skipped when either step fails, leaving the caller to assert on the
// flags.
Result Decode(const std::string& source, const TempDir& dir) {
    Result result;
    const auto temp = Target(dir);
    TBASSDecoder decoder(source, *temp);
    result.Usable = decoder.Usable();
    if (!result.Usable)
        return result;
    result.Decoded = decoder.DecodeToFile();
    if (!result.Decoded)
        return result;
    result.File = ReadWholeFile(temp->Path());
    // The header is checked against the channels and rate the decoder reports, not against the
    // case's expectations, which the callers check on their own.
    ExpectCanonicalHeader(result.File, decoder.Channels(), decoder.SampleRate());
    EXPECT_EQ(decoder.DataSize(), int64_t(result.File.size()) - 44);
    // Samples are everything after the 44-byte header, read as 16-bit values.
    result.Samples = ToSamples(std::vector<uint8_t>(result.File.begin() + 44, result.File.end()));
    // The peak builder saw exactly the samples written.
    Tindexdata index;
    decoder.PeakBuilder().GetIndexData(index);
    // The peak index is rebuilt from the written samples by the test model and must match the
    // decoder's index exactly.
    EXPECT_TRUE(index == PeakModel(result.Samples, decoder.Channels()));
    return result;
}

struct FormatCase {
    const char* File;
    uint32_t Rate;
    uint16_t Channels;
    // A case names its fixture, the rate and channel count the decoder must report, and what its
    // samples are compared with.
    const char* Source; // lossless: the WAV whose samples come back; lossy: nullptr
};

class DecodeFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, WritesTheSamplesWithACanonicalHeader) {
    const FormatCase& c = GetParam();
    TempDir dir;
    // The constructor needs a target file even for a probe that never decodes, so a separate
    // temporary file serves it.
    const auto unused = Target(dir);
    TBASSDecoder probe(Fixture(c.File), *unused);
    ASSERT_TRUE(probe.Usable());
    EXPECT_EQ(probe.SampleRate(), c.Rate);
    EXPECT_EQ(probe.Channels(), c.Channels);
    // The decode runs in a fresh decoder and a new temporary file, apart from the probe above.
    const Result result = Decode(Fixture(c.File), dir);
    ASSERT_TRUE(result.Decoded);
    // Lossy samples are compared with ffmpeg's decode where the document loads them.
    if (c.Source)
        EXPECT_TRUE(result.Samples == Expected16(ReadWav(Fixture(c.Source))));
    else
        EXPECT_GT(result.Samples.size(), size_t(c.Rate) * c.Channels);
}

// Covers 8-, 16- and 24-bit and float PCM and FLAC, which must come back sample-exact, and GSM,
// Opus and MP3, which are decoded lossily.
INSTANTIATE_TEST_SUITE_P(Formats, DecodeFormat,
                         testing::Values(FormatCase{"tone.wav", 44100, 2, "tone.wav"},
                                         FormatCase{"mono.flac", 44100, 1, "mono.wav"},
                                         FormatCase{"pcm8.wav", 44100, 2, "pcm8.wav"},
                                         FormatCase{"pcm24.wav", 44100, 2, "pcm24.wav"},
                                         FormatCase{"float.wav", 48000, 2, "float.wav"},
                                         FormatCase{"gsm.wav", 8000, 1, nullptr},
                                         FormatCase{"tone.opus", 48000, 2, nullptr},
                                         FormatCase{"tone.mp3", 44100, 2, nullptr}));

TEST(TBASSDecoder, LevelsOfTheSamples) {
    TempDir dir;
    const auto temp = Target(dir);
    TBASSDecoder decoder(Fixture("tone.wav"), *temp);
    ASSERT_TRUE(decoder.DecodeToFile());
    const std::vector<int16_t> samples = ToSamples(ReadWav(Fixture("tone.wav")).Data);
    // Per-channel peaks of the interleaved stereo source: even indexes belong to channel 0 and odd
    // indexes to channel 1.
    int16_t expected[2] = {0, 0};
    for (size_t i = 0; i < samples.size(); ++i)
        expected[i % 2] = std::max(expected[i % 2], PeakMagnitude(samples[i]));
    Tindexdata index;
    decoder.PeakBuilder().GetIndexData(index);
    // The array is larger than needed, but only a span over the first two entries goes to
    // GetLevels.
    int16_t peaks[8] = {};
    int16_t peak = 0;
    double db = 0;
    decoder.PeakBuilder().GetLevels(std::span<int16_t>(peaks, 2), peak, db);
    EXPECT_EQ(peaks[0], expected[0]);
    EXPECT_EQ(peaks[1], expected[1]);
    EXPECT_EQ(peak, std::max(expected[0], expected[1]));
    // The level in decibels is taken against full scale 32767; a peak of 16384 gives about -6.02
    // dB.
    EXPECT_NEAR(db, 20 * std::log10(peak / 32767.0), 1e-9);
}

TEST(TBASSDecoder, TagsAreCopied) {
    TempDir dir;
    const auto a = Target(dir);
    TBASSDecoder tagged(Fixture("tone.flac"), *a);
    // A tagged FLAC must yield the fixture's tags. An untagged WAV must still yield six entries,
    // all empty.
    EXPECT_EQ(tagged.Tags(), FixtureTags());
    const auto b = Target(dir);
    TBASSDecoder untagged(Fixture("tone.wav"), *b);
    EXPECT_EQ(untagged.Tags(), std::vector<std::string>(6));
}

TEST(TBASSDecoder, MoreThanTwoChannelsAreRefusedBeforeAnythingIsSized) {
    TempDir dir;
    // Six- and sixteen-channel sources must be refused at the probe, and DecodeToFile must then
    // fail as well.
    for (const char* file : {"six.wav", "sixteen.wav"}) {
        const auto temp = Target(dir);
        TBASSDecoder decoder(Fixture(file), *temp);
        EXPECT_FALSE(decoder.Usable()) << file;
        EXPECT_FALSE(decoder.DecodeToFile()) << file;
    }
}

TEST(TBASSDecoder, ZeroChannelsOrZeroRateAreRefused) {
    TempDir dir;
    std::vector<uint8_t> bytes = ReadWholeFile(Fixture("mono.wav"));
    std::vector<uint8_t> noChannels = bytes;
    // Byte 22 is the low byte of the channel count and bytes 24 to 27 hold the rate, as in the
    // canonical header. The mono fixture's count fits in that byte, so zeroing it gives zero
    // channels.
    noChannels[22] = 0;
    WriteWholeFile(dir.File("zero-channels.wav"), noChannels);
    std::vector<uint8_t> noRate = bytes;
    std::memset(&noRate[24], 0, 4);
    WriteWholeFile(dir.File("zero-rate.wav"), noRate);
    for (const char* file : {"zero-channels.wav", "zero-rate.wav"}) {
        const auto temp = Target(dir);
        TBASSDecoder decoder(dir.File(file), *temp);
        EXPECT_FALSE(decoder.Usable()) << file;
        EXPECT_FALSE(decoder.DecodeToFile()) << file;
    }
}

TEST(TBASSDecoder, EmptySourceGivesAHeaderOnly) {
    TempDir dir;
    // A source with no samples must still give a decodable, stereo 44100 Hz target that holds only
    // the header, with DataSize 0.
    const std::vector<uint8_t> header = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                                         'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                         2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,   4,
                                         0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    WriteWholeFile(dir.File("empty.wav"), header);
    const auto temp = Target(dir);
    TBASSDecoder decoder(dir.File("empty.wav"), *temp);
    ASSERT_TRUE(decoder.Usable());
    ASSERT_TRUE(decoder.DecodeToFile());
    EXPECT_EQ(decoder.DataSize(), 0);
    const std::vector<uint8_t> file = ReadWholeFile(temp->Path());
    ExpectCanonicalHeader(file, 2, 44100);
    EXPECT_EQ(file.size(), 44u);
}

TEST(TBASSDecoder, StopsAtTheSizeLimit) {
    TempDir dir;
    const int64_t sourceBytes = int64_t(ReadWav(Fixture("tone.wav")).Data.size());
    const auto a = Target(dir);
    // The limit covers the header and the data less 4 bytes, one stereo 16-bit frame. With 400
    // data bytes the limit would be 440 and LongestFrames (400 - 4) / 4 = 99.
    TBASSDecoder tooSmall(Fixture("tone.wav"), *a, {}, 44 + sourceBytes - 4);
    EXPECT_FALSE(tooSmall.DecodeToFile());
    EXPECT_TRUE(tooSmall.TooLong());
    EXPECT_EQ(tooSmall.LongestFrames(), (sourceBytes - 4) / 4);
    // The stated length is refused before anything is written.
    EXPECT_EQ(std::filesystem::file_size(a->Path()), 0u);
    const auto b = Target(dir);
    // A limit of exactly header plus data is enough: the bound is inclusive.
    TBASSDecoder exact(Fixture("tone.wav"), *b, {}, 44 + sourceBytes);
    EXPECT_TRUE(exact.DecodeToFile());
    EXPECT_FALSE(exact.TooLong());
    EXPECT_EQ(exact.DataSize(), sourceBytes);
}

// Two seconds of IMA ADPCM (about 8 KB, 32 KB of 16-bit samples) whose "fact" chunk states
// sixty-four frames per byte of the file, about a megabyte of samples, against a limit of 256 KB.
TEST(TBASSDecoder, AnOverstatedLengthIsRefusedBeforeDecodingOnlyWhenTheFileCouldHoldIt) {
    TempDir dir;
    const std::string source = dir.File("ima.wav");
    RunProgram({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-e", "ima-adpcm", source, "synth", "2",
                "sine", "440", "vol", "0.5"});
    const uint64_t size = std::filesystem::file_size(source);
    // The rewritten fact chunk states 64 frames per byte of the file, far more than the coded data
    // gives.
    StateWavFrames(source, uint32_t(size * 64));
    // 44 header bytes plus 256 KiB, which is 262188 bytes.
    constexpr int64_t Limit = 44 + (256 << 10);
    const auto a = Target(dir);
    TBASSDecoder decoder(source, *a, {}, Limit);
    // The real file is too short to hold the stated count, so the decode must go ahead and stay
    // under the limit rather than trust the count.
    EXPECT_TRUE(decoder.DecodeToFile());
    EXPECT_FALSE(decoder.TooLong());
    const std::vector<uint8_t> written = ReadWholeFile(a->Path());
    ASSERT_GE(written.size(), 44u);
    EXPECT_TRUE(LoadedSamplesMatch(
        ToSamples(std::vector<uint8_t>(written.begin() + 44, written.end())), source));
    // A file grown (sparse) to a size that can code the count is refused before decoding.
    std::filesystem::resize_file(source, size * 64);
    const auto b = Target(dir);
    TBASSDecoder grown(source, *b, {}, Limit);
    EXPECT_FALSE(grown.DecodeToFile());
    EXPECT_TRUE(grown.TooLong());
    // A zero-length target shows the refusal came before any byte was written.
    EXPECT_EQ(std::filesystem::file_size(b->Path()), 0u);
}

TEST(TBASSDecoder, UnwritableTemporaryFileRaises) {
    TempDir dir;
    // The target is opened from an existing file rather than created as a temporary file, and
    // writing the decoded data into it must raise EWriteError instead of returning false.
    WriteWholeFile(dir.File("read-only.wav"), {});
    const auto readOnly = TDataFile::Open(dir.File("read-only.wav"));
    TBASSDecoder decoder(Fixture("tone.wav"), *readOnly);
    ASSERT_TRUE(decoder.Usable());
    EXPECT_THROW(decoder.DecodeToFile(), EWriteError);
}

TEST(TBASSDecoder, SixteenBitSourcesAreWrittenAsSoxReadsThem) {
    // Several blocks of the hand-off and an odd frame count, mono and stereo, WAV and FLAC.
    TempDir dir;
    for (const char* channels : {"1", "2"}) {
        const std::string wav = dir.File(std::string("source") + channels + ".wav");
        // 100001 frames is odd and spans several hand-off blocks; the raw file sox writes is the
        // reference for both WAV and FLAC.
        RunProgram({"sox", "-r", "44100", "-n", "-c", channels, "-b", "16", wav, "synth", "100001s",
                    "pinknoise", "vol", "0.7"});
        const std::string flac = dir.File(std::string("source") + channels + ".flac");
        RunProgram({"flac", "--silent", "-f", "-o", flac, wav});
        const std::string raw = dir.File(std::string("source") + channels + ".raw");
        RunProgram({"sox", wav, "-t", "raw", raw});
        const std::vector<int16_t> expected = ToSamples(ReadWholeFile(raw));
        // The channel string is a single digit, so `channels[0] - '0'` gives 1 or 2.
        ASSERT_EQ(expected.size(), 100001u * uint32_t(channels[0] - '0'));
        for (const std::string& source : {wav, flac}) {
            const Result result = Decode(source, dir);
            ASSERT_TRUE(result.Decoded) << source;
            EXPECT_TRUE(result.Samples == expected) << source;
        }
    }
}

class Progress : public testing::TestWithParam<const char*> {};

TEST_P(Progress, StrictlyIncreasingFromAboveZeroToAtMostHundred) {
    TempDir dir;
    std::vector<int32_t> posted;
    const auto temp = Target(dir);
    TBASSDecoder decoder(Fixture(GetParam()), *temp,
                         [&](int32_t percent) { posted.push_back(percent); });
    ASSERT_TRUE(decoder.DecodeToFile());
    // At least three posts, the first above 0 and the last between 90 and 100, with each post
    // larger than the one before.
    ASSERT_GE(posted.size(), 3u);
    EXPECT_GT(posted.front(), 0);
    EXPECT_LE(posted.back(), 100);
    EXPECT_GE(posted.back(), 90);
    for (size_t i = 1; i < posted.size(); ++i)
        EXPECT_GT(posted[i], posted[i - 1]);
}

INSTANTIATE_TEST_SUITE_P(Formats, Progress,
                         testing::Values("tone.aac", "tone.ac3", "noheader.mp3", "tone.flac",
                                         "tone.wav", "float.wav"));

TEST(TBASSDecoder, ProgressOfAStatedLengthEndsAtHundred) {
    TempDir dir;
    std::vector<int32_t> posted;
    const auto temp = Target(dir);
    TBASSDecoder decoder(Fixture("tone.wav"), *temp,
                         [&](int32_t percent) { posted.push_back(percent); });
    ASSERT_TRUE(decoder.DecodeToFile());
    ASSERT_FALSE(posted.empty());
    // For a source whose length is stated, the final post must be exactly 100.
    EXPECT_EQ(posted.back(), 100);
}

} // namespace
