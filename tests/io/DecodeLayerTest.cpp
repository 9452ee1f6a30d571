// The decoding layer on FFmpeg: formats, samples against independent oracles, stream ends, and
// what it refuses.
#include "AudioFixtures.h"
#include "Bass.h"
#include "Signals.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

struct Decoded {
    bool Opened = false;
    uint32_t Rate = 0;
    uint32_t Channels = 0;
    QWORD Length = 0;
    std::vector<int16_t> Samples;
};

/// Decodes all of `file`, asking for up to `readBytes` bytes at a time.
Decoded DecodeAll(const std::string& file, DWORD readBytes = 32768) {
    Decoded result;
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE_VALUE, file.c_str(), 0, 0, 0x200100);
    if (!stream)
        return result;
    result.Opened = true;
    BASS_CHANNELINFO info{};
    EXPECT_TRUE(BASS_ChannelGetInfo(stream, &info));
    result.Rate = info.freq;
    result.Channels = info.chans;
    result.Length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    std::vector<float> buffer(8192);
    int rounds = 0;
    while (BASS_ChannelIsActive(stream)) {
        const DWORD got = BASS_ChannelGetData(stream, buffer.data(), readBytes);
        EXPECT_EQ(got % (4 * info.chans), 0u);
        for (DWORD i = 0; i < got / 4; ++i)
            result.Samples.push_back(FloatTo16(buffer[i]));
        EXPECT_LT(++rounds, 1000000) << "stream never ends";
        if (rounds >= 1000000)
            break;
    }
    EXPECT_EQ(BASS_ChannelGetData(stream, buffer.data(), 32768), 0u);
    EXPECT_TRUE(BASS_StreamFree(stream));
    return result;
}

TEST(DecodeLayer, LengthIsTheFloatBytesOfAStatedDuration) {
    const Decoded wav = DecodeAll(Fixture("tone.wav"));
    EXPECT_EQ(wav.Length, QWORD(wav.Samples.size()) * 4);
    const Decoded flac = DecodeAll(Fixture("tone.flac"));
    EXPECT_EQ(flac.Length, QWORD(flac.Samples.size()) * 4);
}

TEST(DecodeLayer, LengthEstimatedFromTheBitRateIsUnknown) {
    EXPECT_EQ(DecodeAll(Fixture("noheader.mp3")).Length, BASS_UNKNOWN);
}

TEST(DecodeLayer, ChannelCountsAboveTwoAreReported) {
    EXPECT_EQ(DecodeAll(Fixture("six.wav")).Channels, 6u);
    const Decoded sixteen = DecodeAll(Fixture("sixteen.wav"));
    EXPECT_EQ(sixteen.Channels, 16u);
    EXPECT_EQ(sixteen.Samples.size(), 16u * 4410u);
}

TEST(DecodeLayer, CutFlacGivesThePartThatDecodes) {
    const Decoded cut = DecodeAll(Fixture("cut.flac"));
    ASSERT_TRUE(cut.Opened);
    const std::vector<int16_t> full = ToSamples(ReadWav(Fixture("tone.wav")).Data);
    ASSERT_GT(cut.Samples.size(), full.size() / 4);
    ASSERT_LT(cut.Samples.size(), full.size());
    EXPECT_TRUE(std::equal(cut.Samples.begin(), cut.Samples.end(), full.begin()));
}

TEST(DecodeLayer, PluginLoadsAreNoOps) {
    EXPECT_NE(BASS_PluginLoad("bassflac.dll", 0), 0u);
    EXPECT_EQ(BASS_PluginLoad("other.dll", 0), 0u);
    EXPECT_TRUE(BASS_PluginFree(BASS_PluginLoad("bassopus.dll", 0)));
}

TEST(DecodeLayer, UnsupportedCallsFail) {
    const std::string file = Fixture("tone.wav");
    EXPECT_EQ(BASS_StreamCreateFile(FALSE_VALUE, file.c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(TRUE_VALUE, file.c_str(), 0, 0, 0x200100), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE_VALUE, file.c_str(), 44, 0, 0x200100), 0u);
    BASS_CHANNELINFO info{};
    EXPECT_FALSE(BASS_ChannelGetInfo(12345678, &info));
    EXPECT_EQ(BASS_ChannelIsActive(12345678), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetLength(12345678, BASS_POS_BYTE), BASS_UNKNOWN);
    EXPECT_FALSE(BASS_StreamFree(12345678));
}

TEST(DecodeLayer, Id3TagLargerThanTheProbeWindowIsSteppedOver) {
    TempDir dir;
    // An ID3v2.3 tag of 1.5 MiB (header and padding only) in front of an MP3 without a header
    // frame.
    const uint32_t size = 3 << 19;
    std::vector<uint8_t> bytes = {'I',
                                  'D',
                                  '3',
                                  3,
                                  0,
                                  0,
                                  uint8_t(size >> 21 & 0x7F),
                                  uint8_t(size >> 14 & 0x7F),
                                  uint8_t(size >> 7 & 0x7F),
                                  uint8_t(size & 0x7F)};
    bytes.resize(10 + size, 0);
    const std::vector<uint8_t> mp3 = ReadWholeFile(Fixture("noheader.mp3"));
    bytes.insert(bytes.end(), mp3.begin(), mp3.end());
    WriteWholeFile(dir.File("covered.mp3"), bytes);
    const Decoded decoded = DecodeAll(dir.File("covered.mp3"));
    ASSERT_TRUE(decoded.Opened);
    EXPECT_EQ(decoded.Samples.size(), DecodeAll(Fixture("noheader.mp3")).Samples.size());
}

TEST(DecodeLayer, ChainedOggKeepsTheFirstLinksFormat) {
    // 2 s of 44.1 kHz stereo, then 1 s of 22.05 kHz mono converted to the first link's format.
    const Decoded chained = DecodeAll(Fixture("chained.ogg"));
    ASSERT_TRUE(chained.Opened);
    EXPECT_EQ(chained.Rate, 44100u);
    EXPECT_EQ(chained.Channels, 2u);
    const size_t frames = chained.Samples.size() / 2;
    EXPECT_GT(frames, size_t(44100 * 2.9));
    EXPECT_LT(frames, size_t(44100 * 3.1));
    // The mono link's last half second is in both channels alike, and not silent.
    int64_t energy = 0;
    for (size_t f = frames - 22050; f < frames - 1000; ++f) {
        EXPECT_NEAR(chained.Samples[2 * f], chained.Samples[2 * f + 1], 1) << "frame " << f;
        energy += std::abs(chained.Samples[2 * f]);
    }
    EXPECT_GT(energy / 21050, 1000);
}

TEST(DecodeLayer, DamagedPacketsAreSkipped) {
    TempDir dir;
    std::vector<uint8_t> bytes = ReadWholeFile(Fixture("tone.flac"));
    std::mt19937 random(3);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i)
        bytes[i] = uint8_t(random());
    WriteWholeFile(dir.File("damaged.flac"), bytes);
    const Decoded damaged = DecodeAll(dir.File("damaged.flac"));
    ASSERT_TRUE(damaged.Opened);
    const std::vector<int16_t> full = ToSamples(ReadWav(Fixture("tone.wav")).Data);
    // Everything before the damage comes out unchanged, and decoding goes on after it.
    ASSERT_GT(damaged.Samples.size(), full.size() * 3 / 4);
    ASSERT_LE(damaged.Samples.size(), full.size());
    EXPECT_TRUE(
        std::equal(full.begin(), full.begin() + long(full.size() / 3), damaged.Samples.begin()));
    EXPECT_TRUE(std::equal(full.end() - 4096, full.end(), damaged.Samples.end() - 4096));
}

struct PaddedCase {
    const char* SoxEncoding;
    uint32_t Rate, Channels;
};

/// 12345 frames of a sine encoded by sox: no codec here holds them in whole blocks, so the last
/// block is padded with silence, and the "fact" chunk states 12345.
std::string PaddedFile(const TempDir& dir, const PaddedCase& c) {
    const std::vector<int16_t> sine = Sine(12345, 440, int32_t(c.Rate), int32_t(c.Channels), 16000);
    std::vector<uint8_t> raw(sine.size() * 2);
    std::memcpy(raw.data(), sine.data(), raw.size());
    WriteWholeFile(dir.File("source.raw"), raw);
    RunProgram({"sox", "-D", "-t", "raw", "-r", std::to_string(c.Rate), "-e", "signed", "-b", "16",
                "-c", std::to_string(c.Channels), dir.File("source.raw"), "-e", c.SoxEncoding,
                dir.File("coded.wav")});
    return dir.File("coded.wav");
}

class DecodePadded : public testing::TestWithParam<PaddedCase> {};

TEST_P(DecodePadded, EndsAtTheStatedFramesBeforeThePaddingOfTheLastBlock) {
    const PaddedCase c = GetParam();
    TempDir dir;
    const std::string file = PaddedFile(dir, c);
    std::vector<int16_t> expected = FfmpegSamples(file);
    ASSERT_GT(expected.size(), 12345u * c.Channels);
    expected.resize(12345u * c.Channels);
    const Decoded decoded = DecodeAll(file);
    EXPECT_EQ(decoded.Length, QWORD(12345) * c.Channels * 4);
    EXPECT_TRUE(decoded.Samples == expected);
    // Three frames a read: the held samples of the last block come out in many small reads.
    EXPECT_TRUE(DecodeAll(file, 12 * c.Channels).Samples == expected);
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecodePadded,
                         testing::Values(PaddedCase{"ima-adpcm", 44100, 2},
                                         PaddedCase{"ima-adpcm", 8000, 1},
                                         PaddedCase{"ms-adpcm", 22050, 2},
                                         PaddedCase{"gsm-full-rate", 8000, 1}));

TEST(DecodeLayer, AStatedCountMoreThanABlockShortIsWrongAndDropsNothing) {
    TempDir dir;
    const std::string file = PaddedFile(dir, PaddedCase{"ima-adpcm", 8000, 1});
    // sox's blocks hold 505 frames here: 25 of them, the last one padded. State two blocks fewer.
    StateWavFrames(file, 12345 - 2 * 505);
    const Decoded decoded = DecodeAll(file);
    EXPECT_EQ(decoded.Samples.size(), 25u * 505u);
    EXPECT_TRUE(decoded.Samples == FfmpegSamples(file));
}

class DecodeOverstated : public testing::TestWithParam<PaddedCase> {};

// These codecs code at most eight frames per byte of the file (IMA ADPCM mono: two, GSM 6.10:
// under five), while lossless coding of silence may reach 2048 frames of mono per byte.
TEST_P(DecodeOverstated, ACountOfSixtyFourFramesPerFileByteIsUnknownUnlessTheFileIsThatLarge) {
    const PaddedCase c = GetParam();
    TempDir dir;
    const std::string file = PaddedFile(dir, c);
    const uint64_t size = std::filesystem::file_size(file);
    const uint32_t stated = uint32_t(size * 64);
    StateWavFrames(file, stated);
    const std::vector<int16_t> expected = FfmpegSamples(file);
    ASSERT_GT(expected.size(), 12345u * c.Channels);
    const Decoded decoded = DecodeAll(file);
    EXPECT_EQ(decoded.Length, BASS_UNKNOWN);
    EXPECT_TRUE(decoded.Samples == expected);
    // Grown (sparse) to a size that could code the count, the file states it.
    std::filesystem::resize_file(file, size * 64 * c.Channels);
    const Decoded grown = DecodeAll(file);
    EXPECT_EQ(grown.Length, QWORD(stated) * c.Channels * 4);
    EXPECT_TRUE(grown.Samples == expected);
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecodeOverstated,
                         testing::Values(PaddedCase{"ima-adpcm", 8000, 1},
                                         PaddedCase{"ms-adpcm", 22050, 2},
                                         PaddedCase{"gsm-full-rate", 8000, 1}));

TEST(DecodeLayer, APcmCountOfAThousandFramesPerFileByteIsUnknown) {
    TempDir dir;
    const std::string file = dir.File("tone.aiff");
    RunProgram({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", file, "synth", "1", "sine",
                "440", "vol", "0.5"});
    // The frame count of the "COMM" chunk: big-endian, after the chunk's header and the channels.
    std::vector<uint8_t> bytes = ReadWholeFile(file);
    const auto comm =
        std::search(bytes.begin(), bytes.end(), std::begin("COMM"), std::end("COMM") - 1);
    ASSERT_GT(bytes.end() - comm, 14);
    const uint32_t stated = uint32_t(bytes.size() * 1000);
    for (int i = 0; i < 4; ++i)
        *(comm + 10 + i) = uint8_t(stated >> (24 - 8 * i));
    WriteWholeFile(file, bytes);
    const Decoded decoded = DecodeAll(file);
    EXPECT_EQ(decoded.Length, BASS_UNKNOWN);
    EXPECT_EQ(decoded.Samples.size(), 8000u);
    EXPECT_TRUE(decoded.Samples == FfmpegSamples(file));
}

/// A GSM 6.10 WAV of `blocks` full blocks of noise at 22050 Hz without a "fact" chunk: FFmpeg
/// estimates its duration from the stated byte rate, which sox rounds up (4479 for 4478.9).
std::string FactlessGsm(const TempDir& dir, int blocks) {
    RunProgram({"sox", "-D", "-r", "22050", "-n", "-r", "22050", "-c", "1", "-e", "gsm-full-rate",
                dir.File("gsm.wav"), "synth", std::to_string(blocks * 320) + "s", "whitenoise",
                "vol", "0.5"});
    const std::vector<uint8_t> bytes = ReadWholeFile(dir.File("gsm.wav"));
    const auto fact =
        std::search(bytes.begin(), bytes.end(), std::begin("fact"), std::end("fact") - 1);
    EXPECT_NE(fact, bytes.end());
    std::vector<uint8_t> factless(bytes.begin(), fact);
    factless.insert(factless.end(), fact + 12, bytes.end());
    const uint32_t riff = uint32_t(factless.size() - 8);
    std::memcpy(&factless[4], &riff, 4);
    WriteWholeFile(dir.File("factless.wav"), factless);
    return dir.File("factless.wav");
}

TEST(DecodeLayer, ADurationEstimatedFromTheBitRateDropsNoFrame) {
    TempDir dir;
    const std::string file = FactlessGsm(dir, 1584);
    const std::vector<int16_t> expected = FfmpegSamples(file);
    ASSERT_EQ(expected.size(), 1584u * 320u);
    const Decoded decoded = DecodeAll(file);
    EXPECT_EQ(decoded.Length, BASS_UNKNOWN);
    EXPECT_EQ(decoded.Samples.size(), 1584u * 320u);
    EXPECT_TRUE(decoded.Samples == expected);
}

/// A Musepack SV8 file of only a stream header, stating `samples` samples of 44.1 kHz stereo.
std::vector<uint8_t> MusepackHeader(uint64_t samples) {
    std::vector<uint8_t> count;
    for (uint64_t rest = samples; count.empty() || rest > 0; rest >>= 7)
        count.insert(count.begin(), uint8_t((rest & 0x7F) | (count.empty() ? 0 : 0x80)));
    std::vector<uint8_t> payload = {1, 2, 3, 4, 8}; // a checksum (not checked), version 8
    payload.insert(payload.end(), count.begin(), count.end());
    payload.insert(payload.end(), {0, 0x00, 0x10}); // no silence; 44.1 kHz, one band, stereo
    std::vector<uint8_t> bytes = {'M', 'P', 'C', 'K', 'S', 'H', uint8_t(payload.size() + 3)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.insert(bytes.end(), {'S', 'E', 3});
    return bytes;
}

TEST(DecodeLayer, AStatedLengthBeyondSixtyFourBitBytesIsUnknown) {
    TempDir dir;
    WriteWholeFile(dir.File("huge.mpc"), MusepackHeader(uint64_t(1) << 62));
    const Decoded decoded = DecodeAll(dir.File("huge.mpc"));
    ASSERT_TRUE(decoded.Opened);
    EXPECT_EQ(decoded.Length, BASS_UNKNOWN);
    EXPECT_TRUE(decoded.Samples.empty());
}

} // namespace
