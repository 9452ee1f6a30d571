// ADPCM saves as players hear them: decoded by ffmpeg, our IMA ADPCM is at least as close to the
// source as sox's encoder of the same source, on loud and on quiet material; and the editor loads
// an ADPCM save back at exactly the length that was saved.
#include "AudioFixtures.h"
#include "WavInspection.h"
#include "WriterHelpers.h"

#include "Signals.h"
#include "TBASSDecoder.h"
#include "TestFiles.h"

#include "Settings.h"
#include "TDataFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

namespace {

/// The loud half peaks just under full scale; the quiet half is the same shape 40 dB lower.
constexpr double LoudPeak = 0.95 * 32767;
constexpr double QuietGain = 0.01;

/// Interleaved frames of a test shape with peak 1.
using Unit = std::vector<double>;

Unit Tones(uint32_t frames, uint32_t channels, uint32_t rate) {
    Unit unit(size_t(frames) * channels);
    for (size_t i = 0; i < unit.size(); ++i) {
        const double t = double(i / channels) / rate, octave = double(i % channels + 1);
        unit[i] = 0.63 * std::sin(2 * std::numbers::pi * 440 * octave * t) +
                  0.37 * std::sin(2 * std::numbers::pi * 1250 * octave * t);
    }
    return unit;
}

/// A linear sweep from 100 Hz to 3/8 of the rate.
Unit Chirp(uint32_t frames, uint32_t channels, uint32_t rate) {
    Unit unit(size_t(frames) * channels);
    const double rise = (0.375 * rate - 100.0) * rate / frames;
    for (size_t i = 0; i < unit.size(); ++i) {
        const double t = double(i / channels) / rate;
        unit[i] = std::sin(2 * std::numbers::pi * (100.0 * t + rise * t * t / 2));
    }
    return unit;
}

/// A square wave of 441 Hz: its edges drive the step to the top of the table and the coder's
/// sums past full scale, where they must clip as the decoder clips them.
Unit Square(uint32_t frames, uint32_t channels, uint32_t rate) {
    Unit unit(size_t(frames) * channels);
    for (size_t i = 0; i < unit.size(); ++i)
        unit[i] = (i / channels) * 882 / rate % 2 == 0 ? 1.0 : -1.0;
    return unit;
}

Unit Noise(uint32_t frames, uint32_t channels, uint32_t) {
    const std::vector<int16_t> noise = LcgNoise(int32_t(frames), int32_t(channels), 32767);
    Unit unit(noise.size());
    for (size_t i = 0; i < unit.size(); ++i)
        unit[i] = noise[i] / 32767.0;
    return unit;
}

struct SignalCase {
    const char* Name;
    uint32_t Rate, Channels;
    Unit (*Make)(uint32_t frames, uint32_t channels, uint32_t rate);
};

/// `frames` frames of the case's shape at full level, then the same frames 40 dB lower.
std::vector<int16_t> LoudThenQuiet(const SignalCase& c, uint32_t frames) {
    const Unit unit = c.Make(frames, c.Channels, c.Rate);
    std::vector<int16_t> samples(2 * unit.size());
    for (size_t i = 0; i < unit.size(); ++i) {
        samples[i] = int16_t(std::lround(unit[i] * LoudPeak));
        samples[unit.size() + i] = int16_t(std::lround(unit[i] * LoudPeak * QuietGain));
    }
    return samples;
}

/// Signal-to-noise ratios in dB of the loud and of the quiet half.
struct Halves {
    double Loud, Quiet;
};

Halves Measure(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded) {
    const size_t half = source.size() / 2;
    auto part = [](const std::vector<int16_t>& v, size_t from, size_t to) {
        return std::vector<int16_t>(v.begin() + ptrdiff_t(std::min(from, v.size())),
                                    v.begin() + ptrdiff_t(std::min(to, v.size())));
    };
    return {SignalToNoise(part(source, 0, half), part(decoded, 0, half)),
            SignalToNoise(part(source, half, source.size()), part(decoded, half, source.size()))};
}

class ImaAdpcmAgainstSox : public testing::TestWithParam<SignalCase> {};

TEST_P(ImaAdpcmAgainstSox, FfmpegDecodesOursAtLeastAsCloseToTheSourceOnLoudAndQuiet) {
    const SignalCase c = GetParam();
    TempDir dir;
    const std::vector<int16_t> source = LoudThenQuiet(c, 2 * c.Rate);
    const std::vector<uint8_t> bytes = AsBytes(source);
    WriteWholeFile(dir.File("source.raw"), bytes);
    RunProgram({"sox", "-D", "-t", "raw", "-r", std::to_string(c.Rate), "-e", "signed", "-b", "16",
                "-c", std::to_string(c.Channels), dir.File("source.raw"), "-e", "ima-adpcm",
                dir.File("sox.wav")});
    const WAVEFORMATEX format = PcmFormat(c.Rate, c.Channels, 16);
    WriteThroughWriter(dir.File("ours.wav"), format, Offered(format, 0x0011), bytes);

    const std::vector<int16_t> ours = DecodeWithFfmpeg(dir.File("ours.wav"));
    const std::vector<int16_t> sox = DecodeWithFfmpeg(dir.File("sox.wav"));
    ASSERT_GE(ours.size(), source.size());
    ASSERT_GE(sox.size(), source.size());
    const Halves our = Measure(source, ours), their = Measure(source, sox);
    std::cout << c.Name << ": ours loud " << our.Loud << " dB, quiet " << our.Quiet
              << " dB; sox loud " << their.Loud << " dB, quiet " << their.Quiet << " dB\n";
    EXPECT_GE(our.Loud, their.Loud);
    EXPECT_GE(our.Quiet, their.Quiet);
}

INSTANTIATE_TEST_SUITE_P(Signals, ImaAdpcmAgainstSox,
                         testing::Values(SignalCase{"tones", 44100, 2, Tones},
                                         SignalCase{"noise", 44100, 2, Noise},
                                         SignalCase{"chirp", 22050, 1, Chirp},
                                         SignalCase{"chirp8k", 8000, 1, Chirp},
                                         SignalCase{"square", 11025, 1, Square}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LengthCase {
    uint16_t Tag;
    uint32_t Rate, Channels;
};

class AdpcmRoundTrip : public testing::TestWithParam<LengthCase> {};

TEST_P(AdpcmRoundTrip, LoadsBackTheSavedFramesWithoutThePaddingOfTheLastBlock) {
    const LengthCase c = GetParam();
    TempDir dir;
    // No whole number of blocks at any rate: the last block is padded with silence.
    const uint32_t frames = 12345;
    const std::vector<int16_t> source =
        Harmonics(frames, 700, int32_t(c.Rate), int32_t(c.Channels), 20000);
    const WAVEFORMATEX format = PcmFormat(c.Rate, c.Channels, 16);
    WriteThroughWriter(dir.File("saved.wav"), format, Offered(format, c.Tag), AsBytes(source));
    ASSERT_GT(DecodeWithFfmpeg(dir.File("saved.wav")).size(), source.size());

    Settings.tempfolder = dir.Path();
    const auto temp = TDataFile::CreateTemporary();
    TBASSDecoder decoder(dir.File("saved.wav"), *temp);
    ASSERT_TRUE(decoder.Usable());
    ASSERT_TRUE(decoder.DecodeToFile());
    const WavContents loaded = ReadWav(temp->Path());
    EXPECT_EQ(loaded.Data.size(), source.size() * 2);
    EXPECT_GT(SignalToNoise(source, ToSamples(loaded.Data)), 20);
}

INSTANTIATE_TEST_SUITE_P(Codecs, AdpcmRoundTrip,
                         testing::Values(LengthCase{0x0011, 44100, 2}, LengthCase{0x0011, 8000, 1},
                                         LengthCase{0x0002, 22050, 2},
                                         LengthCase{0x0002, 11025, 1}));

} // namespace
