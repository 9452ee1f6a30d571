// A document loads every imported format through the operation runner with its samples, peaks,
// levels and tags; what cannot be imported gets the failure box and leaves nothing behind.
#include "AudioFixtures.h"
#include "Exceptions.h"
#include "FakeUserInterface.h"
#include "Settings.h"
#include "TBASSDecoder.h"
#include "TLoadWorker.h"
#include "TempFileList.h"
#include "TestDocument.h"
#include "TestFiles.h"
#include "Twavefile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Strings = std::vector<std::string>;

// Builds the failure-box text: the name in double quotes, then the reason; every expected box
// below is compared against it exactly, so a change to the loader's wording must be made here too.
std::string CannotImport(const std::string& name, const std::string& reason) {
    return "Could not import audio file \"" + name + "\". " + reason;
}

/// The source with the STREAMINFO total-samples field (36 bits from bit 4 of byte 21) set.
std::vector<uint8_t> FlacStatingSamples(const std::string& source, uint64_t total) {
    // The total is 36 bits: its top 4 bits go into the low nibble of byte 21 (the high nibble, the
    // end of the bits-per-sample field, is kept), and its low 32 bits go big-endian into bytes 22
    // to 25. For 44100 × 60 × 30 = 79,380,000 the nibble is 0. The source's first metadata block
    // must be STREAMINFO, which starts at byte 8.
    std::vector<uint8_t> bytes = ReadWholeFile(source);
    bytes[21] = uint8_t((bytes[21] & 0xF0) | (total >> 32));
    for (int i = 0; i < 4; ++i)
        bytes[size_t(22 + i)] = uint8_t(total >> (24 - 8 * i));
    return bytes;
}

/// The FLAC file with the STREAMINFO sample rate (20 bits from byte 18) set.
std::vector<uint8_t> FlacStatingRate(std::vector<uint8_t> bytes, uint32_t rate) {
    // Byte 18 takes rate bits 19 to 12 and byte 19 takes bits 11 to 4. The high nibble of byte 20
    // takes bits 3 to 0, and its low nibble, which holds the channel and bits-per-sample fields,
    // is kept. For rate 1, bytes 18 and 19 become 0 and byte 20's high nibble becomes 1.
    bytes[18] = uint8_t(rate >> 12);
    bytes[19] = uint8_t(rate >> 4);
    bytes[20] = uint8_t((bytes[20] & 0x0F) | (rate & 0x0F) << 4);
    return bytes;
}

/// The MP3 file with the frame count of its Xing or Info frame (after the four flag bytes,
/// present when flag 1 is set) set.
std::vector<uint8_t> Mp3StatingFrames(std::vector<uint8_t> bytes, uint32_t frames) {
    // Only the first 4096 bytes are searched, so the file must be at least that long. The four
    // flag bytes follow the tag at offsets 4 to 7, flag 1 is in the last of them, and the
    // big-endian frame count starts at offset 8.
    const std::string text(bytes.begin(), bytes.begin() + 4096);
    size_t tag = text.find("Xing");
    if (tag == std::string::npos)
        tag = text.find("Info");
    EXPECT_NE(tag, std::string::npos) << "no Xing frame";
    EXPECT_TRUE(bytes[tag + 7] & 1) << "no frame count";
    for (size_t i = 0; i < 4; ++i)
        bytes[tag + 8 + i] = uint8_t(frames >> (24 - 8 * i));
    return bytes;
}

class Load : public testing::Test {
protected:
    // Each test gets its own temporary folder. The static size limit is reset here and again in
    // the destructor, because some tests lower it and it would otherwise carry into later tests.
    Load() {
        Settings.tempfolder = Temp.Path() + "/";
        TLoadWorker::FileSizeLimit = TBASSDecoder::MaxFileSize;
    }
    ~Load() override { TLoadWorker::FileSizeLimit = TBASSDecoder::MaxFileSize; }

    /// Files left in the temporary folder.
    size_t TempFileCount() const {
        // Counts every entry in the temporary folder, so a leftover file of any name shows up.
        return size_t(std::distance(std::filesystem::directory_iterator(Temp.Path()),
                                    std::filesystem::directory_iterator()));
    }

    /// The box for a source that is not audio we can read, which names the file.
    void ExpectFailureBox() {
        ExpectFailureBox(CannotImport(Document.filename, "Format not supported or file broken"));
    }

    // Besides the text, a refusal must also give the box's caption and style, fail the load
    // without making the document ready, and report through the box alone, never through the error
    // channel.
    void ExpectFailureBox(const std::string& text) {
        ASSERT_EQ(Ui.Messages.Boxes.size(), 1u);
        EXPECT_EQ(Ui.Messages.Boxes[0].Text, text);
        EXPECT_EQ(Ui.Messages.Boxes[0].Caption, "File Loading Error!");
        EXPECT_EQ(Ui.Messages.Boxes[0].Style, 0x30u);
        EXPECT_TRUE(Document.loadfailed);
        EXPECT_FALSE(Document.ready);
        // Only the ordering is checked here: the load reports failure first and only then
        // readiness.
        EXPECT_EQ(Log.Events, (Strings{"loaded(0)", "ready(1)"}));
        EXPECT_TRUE(Ui.Errors.Messages.empty());
        // The temporary name may be empty when the load stops before one is chosen; when it is
        // set, the file must already be deleted, and the folder must be empty.
        EXPECT_TRUE(Document.tempname.empty() || !std::filesystem::exists(Document.tempname));
        EXPECT_EQ(TempFileCount(), 0u);
    }

    // Members are built in declaration order: the worker for the load operation exists before any
    // load, and Log is declared after Document because it is built from that document.
    ScopedWorker Worker{opload, &TLoadWorker::loadworker};
    FakeUserInterface Ui;
    TempDir Temp;
    Twavefile Document;
    EventLog Log{Document};
};

// One fixture with its expected rate and channel count, its oracle, and whether it carries the six
// fixture tags.
struct LoadCase {
    const char* File;
    uint32_t Rate;
    uint16_t Channels;
    const char*
        Source; // lossless: the WAV it gives back; lossy: nullptr, ffmpeg's decode is the oracle
    bool Tagged;
    // ADPCM: the WAV it was made from, whose length it loads with; ffmpeg also decodes the
    // silence that pads its last block.
    const char* LengthOf = nullptr;
};

class LoadFormat : public Load, public testing::WithParamInterface<LoadCase> {};

// A successful load must give loaded(1) then ready(1) and show no box. Samples are then checked
// against the oracle, and sizes, peaks, levels, tags and the temporary file are derived from those
// samples.
TEST_P(LoadFormat, SamplesPeaksLevelsAndTags) {
    const LoadCase& c = GetParam();
    Document.loadfile(Fixture(c.File));
    ASSERT_EQ(Log.Events, (Strings{"loaded(1)", "ready(1)"}));
    EXPECT_TRUE(Document.ready);
    EXPECT_FALSE(Document.loadfailed);
    EXPECT_TRUE(Ui.Messages.Boxes.empty());
    EXPECT_EQ(Document.samplerate, int32_t(c.Rate));
    EXPECT_EQ(Document.channels, c.Channels);

    const std::vector<int16_t> samples = TableSamples(*Document.table);
    ASSERT_TRUE(LoadedSamplesMatch(samples, Fixture(c.File), c.Source ? Fixture(c.Source) : "",
                                   c.LengthOf ? Fixture(c.LengthOf) : ""));
    // Size counts bytes at 2 per 16-bit sample; frames are samples per channel, and the duration
    // is frames divided by the rate.
    EXPECT_EQ(Document.size, samples.size() * 2);
    EXPECT_EQ(Document.frames, samples.size() / c.Channels);
    EXPECT_DOUBLE_EQ(Document.duration, double(Document.frames) / c.Rate);

    EXPECT_TRUE(Document.peakindex == PeakModel(samples, c.Channels));
    EXPECT_TRUE(Document.table->IndexData == Document.peakindex);
    // Eight slots: any slot past the file's channel count stays 0, so the document's peaks for
    // unused channels must be 0 too.
    int16_t channelPeaks[8] = {};
    for (size_t i = 0; i < samples.size(); ++i)
        channelPeaks[i % c.Channels] =
            std::max(channelPeaks[i % c.Channels], PeakMagnitude(samples[i]));
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(Document.peaks[size_t(ch)], channelPeaks[ch]) << "channel " << ch;
    const int16_t peak = *std::max_element(channelPeaks, channelPeaks + 8);
    EXPECT_EQ(Document.peak, peak);
    // The level is the loudest channel's peak in dB against 32767; a peak of 16384, for example,
    // gives about −6.02 dB.
    EXPECT_NEAR(Document.leveldb, 20 * std::log10(peak / 32767.0), 1e-9);

    const Strings tags = {Document.Track, Document.Title, Document.Artist,
                          Document.Album, Document.Genre, Document.Year};
    // Untagged files must give six empty strings, not leftovers from an earlier load.
    EXPECT_EQ(tags, c.Tagged ? FixtureTags() : Strings(6));

    // The decoded file is the table's only piece, listed once among the temporary files.
    ASSERT_EQ(Document.table->Chunks.size(), 1u);
    EXPECT_EQ(Document.table->Chunks[0].DataFile->Path(), Document.tempname);
    // The samples start after the 44-byte WAV header that the decoder writes in front of them.
    EXPECT_EQ(Document.table->Chunks[0].Offset, 44);
    const Strings listed = TempFiles.Names();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), Document.tempname), 1);
    EXPECT_EQ(TempFileCount(), 1u);
}

// Lossless cases must reproduce their source WAV sample for sample.
INSTANTIATE_TEST_SUITE_P(Lossless, LoadFormat,
                         testing::Values(LoadCase{"tone.wav", 44100, 2, "tone.wav", false},
                                         LoadCase{"tagged.wav", 44100, 2, "tone.wav", true},
                                         LoadCase{"tone.aiff", 44100, 2, "tone.wav", true},
                                         LoadCase{"alac.m4a", 44100, 2, "tone.wav", true},
                                         LoadCase{"tone.tta", 44100, 2, "tone.wav", true},
                                         LoadCase{"tone.flac", 44100, 2, "tone.wav", true},
                                         LoadCase{"mono.flac", 44100, 1, "mono.wav", false},
                                         LoadCase{"tone.wv", 44100, 2, "tone.wav", true},
                                         LoadCase{"pcm8.wav", 44100, 2, "pcm8.wav", false},
                                         LoadCase{"pcm24.wav", 44100, 2, "pcm24.wav", false},
                                         LoadCase{"float.wav", 48000, 2, "float.wav", false}));

// Lossy cases are checked against ffmpeg's decode within 1. The two ADPCM cases also name
// tone.wav, so that ffmpeg's padding of the last block is cut to that WAV's length.
INSTANTIATE_TEST_SUITE_P(Lossy, LoadFormat,
                         testing::Values(LoadCase{"alaw.wav", 44100, 2, nullptr, false},
                                         LoadCase{"mulaw.wav", 44100, 2, nullptr, false},
                                         LoadCase{"ima.wav", 44100, 2, nullptr, false, "tone.wav"},
                                         LoadCase{"msadpcm.wav", 44100, 2, nullptr, false,
                                                  "tone.wav"},
                                         LoadCase{"gsm.wav", 8000, 1, nullptr, false},
                                         LoadCase{"tone.mp3", 44100, 2, nullptr, true},
                                         LoadCase{"noheader.mp3", 44100, 2, nullptr, false},
                                         LoadCase{"mono.mp3", 44100, 1, nullptr, false},
                                         LoadCase{"tone.wma", 44100, 2, nullptr, true},
                                         LoadCase{"tone.aac", 44100, 2, nullptr, true},
                                         LoadCase{"tone.ac3", 44100, 2, nullptr, false},
                                         LoadCase{"tone.ogg", 44100, 2, nullptr, true},
                                         LoadCase{"tone.opus", 48000, 2, nullptr, true},
                                         LoadCase{"tone.spx", 44100, 2, nullptr, true},
                                         LoadCase{"tone.mpc", 44100, 2, nullptr, true}));

// Progress must start above 0, rise strictly and reach 100, and the last report must be 0, which
// needs at least three reports.
TEST_F(Load, ProgressFromTheDecoderThenZero) {
    Document.loadfile(Fixture("tone.flac"));
    const std::vector<int32_t>& received = Ui.Progress.Received;
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received.back(), 0);
    EXPECT_GT(received.front(), 0);
    EXPECT_EQ(received[received.size() - 2], 100);
    for (size_t i = 1; i + 1 < received.size(); ++i)
        EXPECT_GT(received[i], received[i - 1]);
}

TEST_F(Load, EmptySourceGivesAnEmptyDocument) {
    // The source is written beside the temporary folder rather than inside it, so it is not
    // mistaken for a file the load left behind.
    WriteSampleFile(Temp.File("../empty-source.wav"), 2, 44100, {});
    const std::string source =
        std::filesystem::path(Temp.Path()).parent_path() / "empty-source.wav";
    Document.loadfile(source);
    std::filesystem::remove(source);
    EXPECT_EQ(Log.Events, (Strings{"loaded(1)", "ready(1)"}));
    EXPECT_EQ(Document.frames, 0u);
    EXPECT_EQ(Document.peak, 0);
    // With no samples the peak is 0 and the level is −90 dB, while the channel count and rate
    // still come from the header.
    EXPECT_EQ(Document.leveldb, -90.0);
    EXPECT_TRUE(Document.peakindex.empty());
    EXPECT_EQ(Document.channels, 2);
    EXPECT_EQ(Document.samplerate, 44100);
}

class Refused : public Load, public testing::WithParamInterface<std::string> {};

// Each name but the four built here is copied from the fixtures. The six- and sixteen-channel WAVs
// decode at the decoding layer, but the document refuses them.
TEST_P(Refused, GetsTheFailureBoxAndLeavesNothingBehind) {
    TempDir sources;
    const std::string name = GetParam();
    const std::string path = sources.File(name);
    if (name == "text.mp3")
        std::ofstream(path) << "Just some words, not audio.\n";
    else if (name == "empty.mp3")
        std::ofstream{path};
    else if (name == "playlist.mp3")
        std::ofstream(path) << "#EXTM3U\n#EXTINF:2,Tone\n" << Fixture("tone.wav") << "\n";
    else if (name == "random.ofr") {
        // A fixed seed makes the noise the same in every run.
        std::mt19937 random(11);
        std::string noise(65536, '\0');
        for (char& ch : noise)
            ch = char(random());
        std::ofstream(path, std::ios::binary) << noise;
    } else
        std::filesystem::copy_file(Fixture(name), path);
    Document.loadfile(path);
    ExpectFailureBox();
}

INSTANTIATE_TEST_SUITE_P(Inputs, Refused,
                         testing::Values("empty.mp3", "text.mp3", "playlist.mp3", "random.ofr",
                                         "six.wav", "sixteen.wav", "video.mp4"));

TEST_F(Load, MissingFileIsNamedAsNotFound) {
    TempDir sources;
    // The second one's parent is a file, not a folder.
    for (const std::string& name : {sources.File("missing.wav"), Fixture("tone.wav") + "/a.wav"}) {
        Ui.Messages.Boxes.clear();
        Log.Events.clear();
        Document.loadfile(name);
        ExpectFailureBox(CannotImport(name, "The file was not found."));
    }
}

// Permission bits do not stop root, so as root the case runs again in a child of this program
// as the unprivileged user "nobody".
TEST_F(Load, UnreadableFileSaysPermissionDenied) {
    // As root, this binary runs again as uid and gid 65534 with only this case selected, and the
    // case passes only if the child prints its OK line.
    if (geteuid() == 0) {
        if (!HaveProgram("setpriv"))
            GTEST_SKIP() << "setpriv is needed to run this case without root's rights";
        char self[PATH_MAX] = {};
        // readlink does not end the string with a null; the zeroed array and the size − 1 leave
        // one in place.
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string output =
            RunProgram({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self,
                        "--gtest_filter=Load.UnreadableFileSaysPermissionDenied"});
        EXPECT_NE(output.find("[       OK ] Load.UnreadableFileSaysPermissionDenied"),
                  std::string::npos)
            << output;
        return;
    }
    TempDir sources;
    const std::string path = sources.File("locked.wav");
    std::ofstream(path) << "RIFF";
    // Any non-empty content will do; with mode 0 the open is refused before a single byte is read.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    Document.loadfile(path);
    ExpectFailureBox(CannotImport(path, "Permission to read it was denied."));
}

TEST_F(Load, StatedLengthPastTheLimitIsRefusedBeforeDecoding) {
    // Twenty minutes of stereo; a length the files are large enough to hold.
    TLoadWorker::FileSizeLimit = 44 + 44100 * 4 * 1200;
    TempDir sources;
    struct Case {
        const char* Name;
        uint64_t Minutes;
        const char* Layout;
    };
    for (const auto& [name, minutes, layout] :
         {Case{"tone.flac", 30, "0:20:00 at 44100 Hz stereo"},
          Case{"mono.flac", 45, "0:40:00 at 44100 Hz mono"}}) {
        Ui.Messages.Boxes.clear();
        Ui.Progress.Received.clear();
        Log.Events.clear();
        const std::string path = sources.File(name);
        WriteWholeFile(path, FlacStatingSamples(Fixture(name), 44100 * 60 * minutes));
        Document.loadfile(path);
        ExpectFailureBox(CannotImport(
            path, std::string("It is longer than a document can hold (at most ") + layout + ")."));
        // The only progress is the final 0, so the refusal comes from the stated length before any
        // decoding.
        EXPECT_EQ(Ui.Progress.Received, std::vector<int32_t>{0}) << name;
    }
}

TEST_F(Load, ASparseFileLargeEnoughForItsStatedLengthIsRefusedBeforeDecoding) {
    TempDir sources;
    const std::string path = sources.File("sparse.flac");
    WriteWholeFile(path, FlacStatingSamples(Fixture("tone.flac"), 44100ull * 3600 * 8));
    // Growing the file as a sparse file to 8 GiB makes it large enough to hold 8 hours, so the
    // refusal must come from the stated length against the default limit.
    std::filesystem::resize_file(path, uintmax_t(8) << 30);
    Document.loadfile(path);
    ExpectFailureBox(CannotImport(
        path, "It is longer than a document can hold (at most 3:22:53 at 44100 Hz stereo)."));
    EXPECT_EQ(Ui.Progress.Received, std::vector<int32_t>{0});
}

class OverstatedLength : public Load {
protected:
    /// Thirty seconds of stereo noise, as a WAV and encoded as FLAC and MP3.
    OverstatedLength() {
        // Without the tools, no sources are made; the test then skips itself, so both checks must
        // name the same programs.
        if (!HaveProgram("sox") || !HaveProgram("flac") || !HaveProgram("lame"))
            return;
        RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Wav, "synth", "30",
                    "whitenoise", "vol", "0.5"});
        RunProgram({"flac", "--silent", "-f", "-o", Flac, Wav});
        RunProgram({"lame", "--quiet", "-b", "128", Wav, Mp3});
    }

    /// Loads `bytes` as `name`; the document must hold exactly what ffmpeg decodes of them.
    void ExpectLoadsWhatFfmpegDecodes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Sources.File(name);
        WriteWholeFile(path, bytes);
        Log.Events.clear();
        Ui.Messages.Boxes.clear();
        Document.loadfile(path);
        const bool loaded = Log.Events == Strings{"loaded(1)", "ready(1)"};
        EXPECT_TRUE(loaded) << name << ": "
                            << (Ui.Messages.Boxes.empty() ? "" : Ui.Messages.Boxes[0].Text);
        if (!loaded)
            return;
        const std::vector<int16_t> samples = TableSamples(*Document.table);
        EXPECT_GE(samples.size(), size_t(44100 * 2 * 30)) << name;
        EXPECT_TRUE(LoadedSamplesMatch(samples, path)) << name;
    }

    TempDir Sources;
    const std::string Wav = Sources.File("noise.wav");
    const std::string Flac = Sources.File("noise.flac");
    const std::string Mp3 = Sources.File("noise.mp3");
};

TEST_F(OverstatedLength, HeadersTheFileIsFarTooSmallForLoadEverySample) {
    if (!HaveProgram("sox") || !HaveProgram("flac") || !HaveProgram("lame"))
        GTEST_SKIP() << "sox, flac and lame make the sources";
    // Each header states far more than the file could code: 2^36 − 1 samples, a rate of 1 Hz, and
    // 0xFFFFFFFF MP3 frames. Each must load every sample regardless.
    ExpectLoadsWhatFfmpegDecodes("most-samples.flac",
                                 FlacStatingSamples(Flac, (uint64_t(1) << 36) - 1));
    ExpectLoadsWhatFfmpegDecodes("one-hertz.flac", FlacStatingRate(ReadWholeFile(Flac), 1));
    ExpectLoadsWhatFfmpegDecodes("most-frames.mp3",
                                 Mp3StatingFrames(ReadWholeFile(Mp3), 0xFFFFFFFF));
}

TEST_F(Load, ZeroChannelSourceIsRefused) {
    TempDir sources;
    std::vector<uint8_t> bytes = ReadWholeFile(Fixture("mono.wav"));
    // Byte 22 is the low byte of the fmt chunk's channel count in a 44-byte header; for a mono
    // source the high byte is already 0.
    bytes[22] = 0;
    WriteWholeFile(sources.File("zero.wav"), bytes);
    Document.loadfile(sources.File("zero.wav"));
    ExpectFailureBox();
}

TEST_F(Load, NamedPipeAndFolderAreRefusedWithoutOpeningThem) {
    TempDir sources;
    const std::string pipe = sources.File("pipe.wav");
    // Opening a FIFO for reading blocks until a writer appears, so the pipe must be refused
    // without being opened.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {pipe, sources.Path()}) {
        Ui.Messages.Boxes.clear();
        Log.Events.clear();
        Document.loadfile(name);
        ExpectFailureBox();
    }
}

TEST_F(Load, DecodeWithoutAStatedLengthStopsAtTheSizeLimit) {
    // The limit is the header, one second of stereo and 3 bytes, less than one more frame. The MP3
    // states no length, so the limit is reached during decoding, and progress must show more than
    // the final 0.
    TLoadWorker::FileSizeLimit = 44 + 44100 * 4 + 3;
    Document.loadfile(Fixture("noheader.mp3"));
    ExpectFailureBox(CannotImport(Fixture("noheader.mp3"),
                                  "It is longer than a document can hold (at most 0:00:01 at "
                                  "44100 Hz stereo)."));
    EXPECT_GT(Ui.Progress.Received.size(), 1u);
}

TEST_F(Load, LongFlacWrittenBlockByBlockIsExact) {
    if (!HaveProgram("sox") || !HaveProgram("flac"))
        GTEST_SKIP() << "sox and flac make the source";
    TempDir sources;
    // Both channel counts must come out bit-exact against ffmpeg and against the WAV the FLAC was
    // encoded from.
    for (const char* channels : {"1", "2"}) {
        Log.Events.clear();
        const std::string wav = sources.File(std::string("noise") + channels + ".wav");
        const std::string flac = wav.substr(0, wav.size() - 3) + "flac";
        RunProgram({"sox", "-n", "-r", "44100", "-c", channels, "-b", "16", wav, "synth", "20",
                    "whitenoise", "vol", "0.7"});
        RunProgram({"flac", "--silent", "-f", "-o", flac, wav});
        Document.loadfile(flac);
        ASSERT_EQ(Log.Events, (Strings{"loaded(1)", "ready(1)"}));
        EXPECT_TRUE(TableSamples(*Document.table) == FfmpegSamples(flac)) << channels;
        EXPECT_TRUE(TableSamples(*Document.table) == ToSamples(ReadWav(wav).Data)) << channels;
    }
}

TEST_F(Load, CutFlacLoadsThePartThatDecodes) {
    Document.loadfile(Fixture("cut.flac"));
    ASSERT_EQ(Log.Events, (Strings{"loaded(1)", "ready(1)"}));
    const std::vector<int16_t> samples = TableSamples(*Document.table);
    const std::vector<int16_t> full = ToSamples(ReadWav(Fixture("tone.wav")).Data);
    ASSERT_GT(samples.size(), 0u);
    ASSERT_LT(samples.size(), full.size());
    // The samples that load must be an exact prefix of the full tone.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), full.begin()));
}

TEST_F(Load, ColonAndNonAsciiNamesLoadExactly) {
    TempDir sources;
    // Names with a prefix followed by a colon, and names with non-ASCII bytes, must be opened as
    // plain local files and load exactly.
    for (const std::string name :
         {"concat:tone.wav|mono.wav", "http:a:b.wav", "T\xC3\xB6ne \xE2\x82\xAC.wav"}) {
        Log.Events.clear();
        std::filesystem::copy_file(Fixture("mono.wav"), sources.File(name));
        Document.loadfile(sources.File(name));
        ASSERT_EQ(Log.Events, (Strings{"loaded(1)", "ready(1)"})) << name;
        EXPECT_TRUE(TableSamples(*Document.table) == ToSamples(ReadWav(Fixture("mono.wav")).Data))
            << name;
    }
}

TEST_F(Load, UnwritableTemporaryFolderShowsOneErrorAndFails) {
    // The temporary folder points at a folder that does not exist, so the temporary file cannot be
    // created; this must give one error message, no failure box, and a failed load.
    Settings.tempfolder = Temp.File("missing") + "/";
    Document.loadfile(Fixture("tone.wav"));
    EXPECT_EQ(Ui.Errors.Messages.size(), 1u);
    EXPECT_TRUE(Ui.Messages.Boxes.empty());
    EXPECT_TRUE(Document.loadfailed);
    EXPECT_EQ(Log.Events, (Strings{"loaded(0)", "ready(1)"}));
}

TEST(LoadWorker, RegisterEntersTheWorkerForLoad) {
    // Unregistering first means Register is tested on a table without a load worker, and the final
    // unregister leaves the table as this test found it.
    TWorkerTable::Unregister(opload);
    TLoadWorker::Register();
    const TWorker worker = TWorkerTable::Find(opload);
    ASSERT_TRUE(worker);
    // The registered callable must hold exactly the load worker function.
    EXPECT_EQ(*worker.target<void (*)(Twavefile&)>(), &TLoadWorker::loadworker);
    TWorkerTable::Unregister(opload);
}

} // namespace
