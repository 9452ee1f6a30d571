/*
 * Tests MP3writer, which takes interleaved 16-bit samples in chunks and writes an MP3 file, and
 * tests the be* encoder calls it is built on. Most tests build a TEncoderConfig from a
 * TMpegSettingsChoice and push a signal through WriteMp3, which constructs the writer, checks
 * IsOpen, calls Encode chunk by chunk and then calls Close. The tests then check the file from
 * outside: ffprobe's stream fields, ffmpeg's decode, the raw first frame header, or byte equality
 * with the lame command line. Errors reach the test through a Messages sink, so a test can check
 * the exact text shown or that nothing was shown. The failure tests also check that after one
 * error, later calls fail and show nothing more.
 */
#include "MP3writer.h"

#include "Exceptions.h"
#include "Mp3Probe.h"
#include "Signals.h"
#include "TMpegSettingsChoice.h"
#include "TestDocument.h"
#include "TestFiles.h"
#include "WavInspection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Collects every text the writer shows, in order, so a test can compare the whole list at once.
struct Messages {
    std::vector<std::string> shown;
    // The lambda keeps a pointer to this object, so a Messages must outlive any writer given its
    // sink; the fixture member does.
    TShowError Sink() {
        return [this](const std::string& text) { shown.push_back(text); };
    }
};

/// Feeds `samples` to a new writer chunk by chunk; returns Close's result.
bool WriteMp3(const std::string& path, const std::vector<int16_t>& samples,
              const TEncoderConfig& config, Messages& messages) {
    // The constructor fills chunk with how many int16 values one Encode call takes; 0 is only a
    // starting value.
    uint32_t chunk = 0;
    MP3writer writer(path, chunk, config, messages.Sink());
    if (!writer.IsOpen())
        return false;
    // Whatever is left after the last full chunk goes in one shorter call.
    for (size_t at = 0; at < samples.size(); at += chunk) {
        const size_t count = std::min<size_t>(chunk, samples.size() - at);
        // Encode takes a length in bytes, hence two per int16 value; a negative result stops the
        // write without calling Close.
        if (writer.Encode(samples.data() + at, int32_t(count * 2)) < 0)
            return false;
    }
    // Close's result also carries failures that appear only when the last buffered bytes are
    // flushed, as the full-disk tests check.
    return writer.Close();
}

// Only the bitrate index is set; the other fields keep TMpegSettingsChoice's defaults, which these
// tests rely on for constant bitrate.
TMpegSettingsChoice Cbr(int32_t bitrateIndex) {
    TMpegSettingsChoice choice;
    choice.Bitrate = bitrateIndex;
    return choice;
}

// Bits 20 and 19 of the 32-bit frame header hold the MPEG version ID; the tests expect 3 for
// MPEG-1 and 2 for MPEG-2.
int MpegVersionBits(uint32_t header) {
    return int(header >> 19 & 3);
}

class MP3writerTest : public testing::Test {
protected:
    // Skipping here covers every TEST_F of this fixture; the bitrate test below is a plain TEST
    // and runs without these tools.
    void SetUp() override {
        if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe"))
            GTEST_SKIP() << "ffmpeg and ffprobe are needed as readers";
    }
    // A fresh directory for each test, so file names can repeat between tests.
    TempDir dir;
    Messages messages;
};

} // namespace

// Three seconds of a stereo tone at index 5 must probe as 128 kbps MPEG-1 stereo at 44.1 kHz, and
// the decoded steady part must keep the input's RMS level within 0.5 dB.
TEST_F(MP3writerTest, ConstantBitrateStereoToneKeepsItsLevel) {
    const std::string path = dir.File("cbr.mp3");
    const auto input = Harmonics(44100 * 3, 440, 44100, 2, 16000);
    ASSERT_TRUE(WriteMp3(path, input, Cbr(5).EncoderConfig(44100, 2), messages));
    EXPECT_TRUE(messages.shown.empty());

    const QJsonObject stream = ProbeStream(path);
    EXPECT_EQ(stream["codec_name"].toString(), "mp3");
    EXPECT_EQ(stream["bit_rate"].toString(), "128000");
    EXPECT_EQ(stream["channels"].toInt(), 2);
    EXPECT_EQ(stream["sample_rate"].toString(), "44100");
    EXPECT_EQ(MpegVersionBits(FirstFrameHeader(path)), 3) << "MPEG-1";
    EXPECT_NEAR(SteadyRmsDb(DecodeWithFfmpeg(path), 2, 44100), RmsDb(input), 0.5);
}

// The 777 extra frames make the length not a whole number of MP3 frames; decoding back to exactly
// input.size() relies on the delay and padding figures in the LAME tag, which let ffmpeg trim the
// encoder's extra samples.
TEST_F(MP3writerTest, VbrHeaderGivesTheExactLength) {
    const std::string path = dir.File("vbr.mp3");
    const int32_t frames = 44100 * 2 + 777;
    const auto input = Harmonics(frames, 440, 44100, 2, 12000);
    TMpegSettingsChoice choice;
    choice.VbrMode = 1;
    choice.Bitrate = 13; // 32 kbps at the least
    choice.VbrQuality = 4;
    ASSERT_TRUE(WriteMp3(path, input, choice.EncoderConfig(44100, 2), messages));

    const auto decoded = DecodeWithFfmpeg(path);
    EXPECT_EQ(decoded.size(), input.size());
    EXPECT_NEAR(SteadyRmsDb(decoded, 2, 44100), RmsDb(input), 0.5);
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    // The Xing and LAME tags sit in the first frame, so 200 bytes are enough to find both.
    const std::string firstFrame(bytes.begin(), bytes.begin() + 200);
    EXPECT_NE(firstFrame.find("Xing"), std::string::npos);
    EXPECT_NE(firstFrame.find("LAME"), std::string::npos);
}

// With constant bitrate and the default settings, no Xing or Info tag is written, so the first
// frame is already audio.
TEST_F(MP3writerTest, WithoutVbrHeaderTheFileStartsWithAudio) {
    const std::string path = dir.File("plain.mp3");
    ASSERT_TRUE(WriteMp3(path, Harmonics(44100, 440, 44100, 2, 12000),
                         Cbr(5).EncoderConfig(44100, 2), messages));
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    const std::string head(bytes.begin(), bytes.begin() + 200);
    EXPECT_EQ(head.find("Xing"), std::string::npos);
    EXPECT_EQ(head.find("Info"), std::string::npos);
}

// Each target is a list index: 3 expects 192 kbps and 5 expects 128 kbps, with 15 percent leeway
// either way (128 ± 19.2).
TEST_F(MP3writerTest, AverageBitrateMeetsItsTarget) {
    struct Case {
        int32_t target; // position in the high-rate list
        double kbps;
    } cases[] = {{3, 192}, {5, 128}};
    for (const Case& c : cases) {
        const std::string path = dir.File("abr" + std::to_string(c.target) + ".mp3");
        TMpegSettingsChoice choice;
        choice.VbrMode = 2;
        choice.Bitrate = 13;   // 32 kbps lowest
        choice.MaxBitrate = 0; // 320 kbps highest
        choice.AvgBitrate = c.target;
        ASSERT_TRUE(
            WriteMp3(path, LcgNoise(44100 * 4, 2, 9000), choice.EncoderConfig(44100, 2), messages));
        // ffprobe reports bit_rate as a string in bits per second, hence the division to get kbps.
        const double kbps = ProbeStream(path)["bit_rate"].toString().toDouble() / 1000;
        EXPECT_NEAR(kbps, c.kbps, c.kbps * 0.15) << c.kbps;
    }
}

// Same targets plus 9 for 64 kbps, this time leaving Bitrate and MaxBitrate at their defaults.
TEST_F(MP3writerTest, AverageBitrateWithTheDefaultListsMeetsItsTarget) {
    // The first entry of every list (320) must not become the floor of the average.
    for (const auto& [target, kbps] : {std::pair{3, 192.0}, std::pair{5, 128.0}, {9, 64.0}}) {
        const std::string path = dir.File("abr" + std::to_string(target) + ".mp3");
        TMpegSettingsChoice choice;
        choice.VbrMode = 2;
        choice.AvgBitrate = target;
        ASSERT_TRUE(
            WriteMp3(path, LcgNoise(44100 * 4, 2, 9000), choice.EncoderConfig(44100, 2), messages));
        EXPECT_NEAR(ProbeStream(path)["bit_rate"].toString().toDouble() / 1000, kbps, kbps * 0.15);
    }
}

// Slider 0 is taken as the lowest quality, so its rate must stay under 200 kbps, and each later
// step (4, then 8) must raise the rate by more than 10 percent.
TEST_F(MP3writerTest, VbrQualityWithTheDefaultListsDecidesTheBitrate) {
    const auto input = Harmonics(44100 * 4, 440, 44100, 2, 9000);
    std::vector<double> kbps;
    for (const int32_t slider : {0, 4, 8}) {
        const std::string path = dir.File("vbr" + std::to_string(slider) + ".mp3");
        TMpegSettingsChoice choice;
        choice.VbrMode = 1;
        choice.VbrQuality = slider;
        ASSERT_TRUE(WriteMp3(path, input, choice.EncoderConfig(44100, 2), messages));
        kbps.push_back(ProbeStream(path)["bit_rate"].toString().toDouble() / 1000);
    }
    EXPECT_LT(kbps[0], 200) << "lowest quality";
    EXPECT_GT(kbps[1], kbps[0] * 1.1);
    EXPECT_GT(kbps[2], kbps[1] * 1.1);
}

// 3 rates × 2 modes × 14 × 14 gives 1176 configurations, sent straight to the be* stream calls
// rather than MP3writer, so a failed open names the exact combination in ASSERT_EQ's message.
TEST(MP3writerBitrates, EveryListCombinationEncodes) {
    // Every bitrate and maximum of the lists of each table, in both variable modes; the
    // encoder aborts the program when it takes a combination it cannot meet.
    const std::vector<int16_t> input(2 * 4608, 1000);
    for (const int32_t rate : {44100, 22050, 8000})
        for (const int32_t mode : {1, 2})
            for (int32_t low = 0; low < 14; ++low)
                for (int32_t high = 0; high < 14; ++high) {
                    TMpegSettingsChoice choice;
                    choice.VbrMode = mode;
                    choice.Bitrate = low;
                    choice.MaxBitrate = high;
                    choice.AvgBitrate = low;
                    // AvgBitrate follows low, so the average mode gets its target from the same
                    // list index as its floor.
                    const TEncoderConfig config = choice.EncoderConfig(rate, 2);
                    uint32_t chunk = 0, outputSize = 0;
                    TEncoderStream* stream = nullptr;
                    ASSERT_EQ(beInitStream(&config, &chunk, &outputSize, &stream), 0u)
                        << rate << " " << mode << " " << low << " " << high;
                    // The outputSize from beInitStream sizes the one buffer that every
                    // beEncodeChunk and beDeinitStream call writes into; produced is overwritten
                    // on each call and never checked.
                    std::vector<uint8_t> output(outputSize);
                    uint32_t produced = 0;
                    // Only whole chunks are encoded; if chunk does not divide the 9216 values, the
                    // remainder is dropped.
                    for (size_t at = 0; at + chunk <= input.size(); at += chunk)
                        EXPECT_EQ(beEncodeChunk(stream, chunk, input.data() + at, output.data(),
                                                &produced),
                                  0u);
                    // Deinit flushes what the stream still holds, and it must succeed too before
                    // the handle is closed.
                    EXPECT_EQ(beDeinitStream(stream, output.data(), &produced), 0u);
                    beCloseStream(stream);
                }
}

// Index 6 at 22050 Hz mono is expected to give 64 kbps, and the low rate must give an MPEG-2
// header.
TEST_F(MP3writerTest, MonoLowRateIsMpeg2) {
    const std::string path = dir.File("mono.mp3");
    ASSERT_TRUE(WriteMp3(path, Harmonics(22050 * 2, 440, 22050, 1, 12000),
                         Cbr(6).EncoderConfig(22050, 1), messages));
    const QJsonObject stream = ProbeStream(path);
    EXPECT_EQ(stream["channels"].toInt(), 1);
    EXPECT_EQ(stream["sample_rate"].toString(), "22050");
    EXPECT_EQ(stream["bit_rate"].toString(), "64000");
    EXPECT_EQ(MpegVersionBits(FirstFrameHeader(path)), 2) << "MPEG-2";
}

// A protection bit of 1 means no CRC follows the header, so turning Crc on must clear it; the top
// 11 bits are the frame sync, all ones.
TEST_F(MP3writerTest, ChecksumClearsTheProtectionBit) {
    for (const bool crc : {false, true}) {
        const std::string path = dir.File(crc ? "crc.mp3" : "nocrc.mp3");
        TMpegSettingsChoice choice = Cbr(5);
        choice.Crc = crc;
        ASSERT_TRUE(WriteMp3(path, Harmonics(44100, 440, 44100, 2, 12000),
                             choice.EncoderConfig(44100, 2), messages));
        const uint32_t header = FirstFrameHeader(path);
        EXPECT_EQ(header >> 21, 0x7FFu) << "frame sync";
        EXPECT_EQ(header >> 16 & 1, crc ? 0u : 1u) << "protection bit, crc " << crc;
        EXPECT_EQ(ProbeStream(path)["channels"].toInt(), 2);
    }
}

// The encoder refuses Mode 7 when the stream is opened; the writer then holds
// EncoderInvalidParameters, shows exactly one message, and fails later Encode and Close calls
// without showing anything more.
TEST_F(MP3writerTest, RefusedConfigurationIsShownAndLeavesNoStream) {
    TEncoderConfig config = Cbr(0).EncoderConfig(44100, 2);
    config.Mode = 7;
    uint32_t chunk = 99;
    MP3writer writer(dir.File("refused.mp3"), chunk, config, messages.Sink());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.Result(), uint32_t(EncoderInvalidParameters));
    ASSERT_EQ(messages.shown, std::vector<std::string>{"Error opening encoding stream 2"});
    const std::vector<int16_t> samples(2304);
    EXPECT_EQ(writer.Encode(samples.data(), 4608), -1);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The first Encode passes exactly one chunk in bytes and succeeds; the second passes two chunks'
// worth in one call and must fail, leaving the writer closed with the numeric code in its one
// message.
TEST_F(MP3writerTest, EncodingFailureIsShownWithItsCode) {
    uint32_t chunk = 0;
    MP3writer writer(dir.File("fail.mp3"), chunk, Cbr(5).EncoderConfig(44100, 2), messages.Sink());
    ASSERT_TRUE(writer.IsOpen());
    const std::vector<int16_t> samples(chunk * 2);
    EXPECT_GE(writer.Encode(samples.data(), int32_t(chunk * 2)), 0);
    EXPECT_EQ(writer.Encode(samples.data(), int32_t(samples.size() * 2)), -1);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Data write error! 5"});
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(messages.shown.size(), 1u);
}

// /dev/full can be opened but fails every write with ENOSPC; the expected message joins the path
// and the system's error text after a carriage return.
TEST_F(MP3writerTest, FullDiskWhileEncodingFails) {
    // Twenty seconds at 128 kbps overflow the file buffer, so a write fails before the end.
    EXPECT_FALSE(WriteMp3("/dev/full", Harmonics(44100 * 20, 440, 44100, 2, 12000),
                          Cbr(5).EncoderConfig(44100, 2), messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{
                                  "Data write error!\r\"/dev/full\": No space left on device"});
}

// Here the failure appears only at the final flush, yet WriteMp3 must still return false and show
// the same single message.
TEST_F(MP3writerTest, FullDiskAtTheEndIsNoSuccess) {
    // One second stays in the file buffer until the final flush and close.
    EXPECT_FALSE(WriteMp3("/dev/full", Harmonics(44100, 440, 44100, 2, 12000),
                          Cbr(5).EncoderConfig(44100, 2), messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{
                                  "Data write error!\r\"/dev/full\": No space left on device"});
}

// Opening the file throws before any stream exists, so nothing goes through the sink.
TEST_F(MP3writerTest, MissingFolderRaisesOpenError) {
    uint32_t chunk = 0;
    EXPECT_THROW(MP3writer(dir.File("missing/x.mp3"), chunk, Cbr(5).EncoderConfig(44100, 2),
                           messages.Sink()),
                 EFOpenError);
    EXPECT_TRUE(messages.shown.empty());
}

// Even with no samples, the encoder flushes one frame when the writer is closed.
TEST_F(MP3writerTest, EmptyInputGivesOnlyWhatTheEncoderFlushes) {
    const std::string path = dir.File("empty.mp3");
    ASSERT_TRUE(WriteMp3(path, {}, Cbr(5).EncoderConfig(44100, 2), messages));
    // One frame of 128 kbps at 44.1 kHz: 144 × 128000 / 44100 bytes, plus the padding bit.
    const uint32_t header = FirstFrameHeader(path);
    EXPECT_EQ(header >> 21, 0x7FFu);
    // 144 × 128000 / 44100 = 417.96, which truncates to 417; bit 9 of the header is the padding
    // bit and adds one byte when set.
    EXPECT_EQ(ReadWholeFile(path).size(), 417u + (header >> 9 & 1));
}

// Both encoders must give identical bytes for each case. "-m s" forces stereo, "-q 5" sets the
// quality level and "--noreplaygain" skips the gain analysis. "-t" leaves out the Xing/Info tag in
// every case except the VBR one, which keeps it on both sides.
TEST_F(MP3writerTest, SameBytesAsTheLameCommandLine) {
    if (!HaveProgram("lame"))
        GTEST_SKIP() << "lame is the oracle";
    const auto input = LcgNoise(44100 * 2 + 1000, 2, 9000);
    const std::string wav = dir.File("in.wav");
    // The same samples reach lame through a WAV file that is written once.
    WriteSampleFile(wav, 2, 44100, input);
    struct Case {
        const char* what;
        TMpegSettingsChoice choice;
        std::vector<std::string> options;
    } cases[] = {
        {"CBR 128", Cbr(5), {"-t", "-b", "128"}},
        {"CBR 320 with checksum", {0, 0, 0, 0, 0, true}, {"-t", "-b", "320", "-p"}},
        {"CBR 320", {0, 0, 0, 0, 0, false}, {"-t", "-b", "320"}},
        {"CBR 128 with checksum", {5, 0, 0, 0, 0, true}, {"-t", "-b", "128", "-p"}},
        {"VBR quality 3 from 32 to 256",
         {13, 1, 1, 5, 0, false},
         {"-V", "3", "-b", "32", "-B", "256"}},
        {"ABR 160 from 32 to 320",
         {13, 0, 2, 0, 4, false},
         {"-t", "--abr", "160", "-b", "32", "-B", "320"}},
    };
    for (const Case& c : cases) {
        // Both names are reused by every case, so each case overwrites the previous pair of files.
        const std::string ours = dir.File("ours.mp3");
        const std::string theirs = dir.File("lame.mp3");
        ASSERT_TRUE(WriteMp3(ours, input, c.choice.EncoderConfig(44100, 2), messages)) << c.what;
        std::vector<std::string> command = {"lame", "--quiet",       "-m", "s", "-q",
                                            "5",    "--noreplaygain"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.insert(command.end(), {wav, theirs});
        RunProgram(command);
        EXPECT_TRUE(ReadWholeFile(ours) == ReadWholeFile(theirs)) << c.what;
    }
}
