// Streams of 16-bit samples: a 16-bit source comes out as its own bytes, however it is read and
// however its WAV file is laid out, and the stream says what the source holds.
#include "AudioFixtures.h"
#include "Bass.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// What one stream of a file gave; Opened stays false when BASS_StreamCreateFile fails, and then
// Info, Length and Bytes keep their empty values.
struct Stream {
    bool Opened = false;
    BASS_CHANNELINFO Info{};
    QWORD Length = 0;
    std::vector<uint8_t> Bytes;
};

/// Everything a stream of `file` gives, read `readBytes` bytes at a time.
Stream ReadStream(const std::string& file, DWORD flags, DWORD readBytes = 65536) {
    Stream result;
    // Initialises BASS on the default device before each stream; the result is not checked.
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    // An offset and length of 0 open the whole file.
    const HSTREAM stream = BASS_StreamCreateFile(FALSE_VALUE, file.c_str(), 0, 0, flags);
    if (!stream)
        return result;
    result.Opened = true;
    EXPECT_TRUE(BASS_ChannelGetInfo(stream, &result.Info));
    // The length in bytes of the decoded output, which the tests compare with the WAV data size.
    result.Length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    std::vector<uint8_t> buffer(readBytes);
    // A decoding channel stays active until its end is reached, so the loop reads until then,
    // asking for readBytes bytes per call.
    while (BASS_ChannelIsActive(stream)) {
        const DWORD got = BASS_ChannelGetData(stream, buffer.data(), readBytes);
        // DWORD(-1) is BASS's error return; it counts as a test failure and ends the read instead
        // of being appended.
        EXPECT_NE(got, DWORD(-1));
        if (got == DWORD(-1))
            break;
        result.Bytes.insert(result.Bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    BASS_StreamFree(stream);
    return result;
}

// 16-bit output is the stream default, so only the decode flag is passed.
Stream Read16(const std::string& file, DWORD readBytes = 65536) {
    return ReadStream(file, BASS_STREAM_DECODE, readBytes);
}

/// The float stream of `file`, turned into 16-bit little-endian bytes by the converter's rule.
std::vector<uint8_t> FloatStreamAs16(const std::string& file) {
    // Each float sample takes 4 bytes; trailing bytes short of a full sample are skipped.
    const Stream floats = ReadStream(file, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 4 <= floats.Bytes.size(); at += 4) {
        float value;
        std::memcpy(&value, &floats.Bytes[at], 4);
        // The low byte is stored first, matching the little-endian layout of WAV data.
        const auto sample = uint16_t(FloatTo16(value));
        bytes.push_back(uint8_t(sample));
        bytes.push_back(uint8_t(sample >> 8));
    }
    return bytes;
}

// A RIFF chunk header: the four tag characters, then the size as 4 little-endian bytes.
void Append(std::vector<uint8_t>& bytes, const char* tag, uint32_t size) {
    bytes.insert(bytes.end(), tag, tag + 4);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(size >> shift));
}

/// A 16-bit PCM WAV file of `channels` at 44.1 kHz: the format chunk, then `chunks` (each a tag
/// and its bytes, written with their own sizes unless `statedSize` overrides the first one's).
std::vector<uint8_t>
WavFile(uint16_t channels, const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks,
        int64_t statedSize = -1) {
    std::vector<uint8_t> bytes;
    // The RIFF size is written as 0 here and patched once the total length is known.
    Append(bytes, "RIFF", 0);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    Append(bytes, "fmt ", 16);
    const uint32_t rate = 44100;
    // The standard WAVE fmt fields in little-endian order: format 1 (PCM), channel count, sample
    // rate, bytes per second, block align and 16 bits per sample. For stereo that gives 44100 × 2
    // × 2 = 176400 bytes per second and 4 bytes per frame.
    const uint8_t format[16] = {1,
                                0,
                                uint8_t(channels),
                                0,
                                uint8_t(rate),
                                uint8_t(rate >> 8),
                                uint8_t(rate >> 16),
                                0,
                                uint8_t(rate * channels * 2),
                                uint8_t(rate * channels * 2 >> 8),
                                uint8_t(rate * channels * 2 >> 16),
                                0,
                                uint8_t(channels * 2),
                                0,
                                16,
                                0};
    bytes.insert(bytes.end(), format, format + 16);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const auto& [tag, content] = chunks[i];
        // statedSize replaces only the first chunk's size, so a file can claim 0 or 0xFFFFFFFF
        // while its real bytes still follow.
        Append(bytes, tag,
               i == 0 && statedSize >= 0 ? uint32_t(statedSize) : uint32_t(content.size()));
        bytes.insert(bytes.end(), content.begin(), content.end());
    }
    // The RIFF size counts everything after the tag and the size field, which is the total minus
    // 8.
    const uint32_t riff = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(riff >> (8 * i));
    return bytes;
}

} // namespace

// Every read size, down to 4 bytes (one stereo frame), must give the WAV data unchanged and a
// length equal to the data size.
TEST(SixteenBitStream, PcmComesOutAsTheFileHoldsItInReadsOfAnySize) {
    for (const char* name : {"tone.wav", "mono.wav"}) {
        const WavContents wav = ReadWav(Fixture(name));
        for (const DWORD readBytes : {65536u, 131072u, 1000u, 4u}) {
            const Stream stream = Read16(Fixture(name), readBytes);
            ASSERT_TRUE(stream.Opened);
            EXPECT_EQ(stream.Length, wav.Data.size());
            EXPECT_TRUE(stream.Bytes == wav.Data) << name << " " << readBytes;
        }
    }
}

// The FLAC fixtures must decode to exactly the data of the matching WAV fixtures.
TEST(SixteenBitStream, SixteenBitFlacGivesTheSamplesOfItsSource) {
    EXPECT_TRUE(Read16(Fixture("tone.flac")).Bytes == ReadWav(Fixture("tone.wav")).Data);
    EXPECT_TRUE(Read16(Fixture("mono.flac")).Bytes == ReadWav(Fixture("mono.wav")).Data);
}

// origres reports the source's resolution whatever the stream type; the float stream is twice as
// long in bytes because each sample takes 4 bytes instead of 2.
TEST(SixteenBitStream, TheSourcesResolutionAndTheStreamsTypeAreReported) {
    struct Case {
        const char* File;
        DWORD Resolution;
    };
    for (const Case c : {Case{"tone.wav", 16}, Case{"tone.flac", 16}, Case{"pcm24.wav", 24},
                         Case{"float.wav", 32 | BASS_ORIGRES_FLOAT}}) {
        const Stream stream = Read16(Fixture(c.File), 4096);
        EXPECT_EQ(stream.Info.origres, c.Resolution) << c.File;
        EXPECT_EQ(stream.Info.flags, BASS_STREAM_DECODE) << c.File;
        const Stream floats = ReadStream(Fixture(c.File), BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
        EXPECT_EQ(floats.Info.flags, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT) << c.File;
        EXPECT_EQ(floats.Length, 2 * stream.Length) << c.File;
    }
    // An MP3 source is expected to report the float flag in its resolution.
    EXPECT_TRUE(Read16(Fixture("tone.mp3"), 4096).Info.origres & BASS_ORIGRES_FLOAT);
}

TEST(SixteenBitStream, UnusualWavLayoutsGiveWhatTheFloatStreamGives) {
    TempDir dir;
    const std::vector<uint8_t> data = ReadWav(Fixture("tone.wav")).Data;
    // The split at 200000 bytes falls on a whole number of stereo frames (50000), so neither data
    // chunk ends mid-frame.
    const std::vector<uint8_t> first(data.begin(), data.begin() + 200000);
    const std::vector<uint8_t> second(data.begin() + 200000, data.end());
    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        std::vector<uint8_t> Expected; // empty: only the float stream is the oracle
    };
    // Where Expected is given, it pins the 16-bit output directly: odd-data-size states a size 3
    // bytes short and must give data 4 bytes short, so only whole 4-byte frames come out.
    std::vector<Case> cases = {
        {"list-after-data.wav", WavFile(2, {{"data", data}, {"LIST", {'I', 'N', 'F', 'O'}}}), data},
        {"odd-data-size.wav",
         WavFile(2, {{"data", std::vector<uint8_t>(data.begin(), data.end() - 3)}}),
         std::vector<uint8_t>(data.begin(), data.end() - 4)},
        {"two-data-chunks.wav", WavFile(2, {{"data", first}, {"data", second}}), {}},
        {"unstated-size.wav", WavFile(2, {{"data", data}}, 0xFFFFFFFF), {}},
        {"zero-size.wav", WavFile(2, {{"data", data}}, 0), {}},
    };
    // Cut short in the middle of a frame, with the full size still stated.
    std::vector<uint8_t> cut = WavFile(2, {{"data", data}});
    // 44 bytes of headers (12 for RIFF and WAVE, 24 for fmt, 8 for data) are followed by 123457
    // data bytes; the expected 123456 bytes end at the last whole frame, after 30864 frames.
    cut.resize(44 + 123457);
    cases.push_back({"cut.wav", cut, std::vector<uint8_t>(data.begin(), data.begin() + 123456)});
    for (const Case& c : cases) {
        const std::string path = dir.File(c.Name);
        WriteWholeFile(path, c.File);
        const Stream stream = Read16(path);
        ASSERT_TRUE(stream.Opened) << c.Name;
        EXPECT_FALSE(stream.Bytes.empty()) << c.Name;
        // The float stream, converted by the same rule, is the oracle for every layout; the exact
        // bytes are checked only where Expected is given.
        EXPECT_TRUE(stream.Bytes == FloatStreamAs16(path)) << c.Name;
        if (!c.Expected.empty()) {
            EXPECT_TRUE(stream.Bytes == c.Expected) << c.Name;
        }
    }
}
