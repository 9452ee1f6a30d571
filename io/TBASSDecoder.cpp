#include "TBASSDecoder.h"

#include "Exceptions.h"
#include "FileIo.h"
#include "SampleRateRange.h"
#include "Simd.h"
#include "TBlockHandOff.h"
#include "TDataFile.h"
#include "TSampleFileStream.h"
#include "Tags.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr const char* PluginFiles[] = {
    "basswma.dll", "bass_aac.dll",  "bass_ac3.dll", "bass_ape.dll", "bass_mpc.dll", "bassflac.dll",
    "basswv.dll",  "bass_alac.dll", "bass_ofr.dll", "bass_spx.dll", "bass_tta.dll", "bassopus.dll"};
constexpr const char* TagFormats[] = {"%TRCK", "%TITL", "%ARTI", "%ALBM", "%GNRE", "%YEAR"};

constexpr int32_t ReadBytes = 32768;
/// Frames of a block handed to the writer: a quarter of a megabyte of stereo samples, which
/// stays in a processor's cache and makes few hand-offs.
constexpr int32_t LoadBlockFrames = 65536;
constexpr int64_t HeaderSize = 44;

void Put16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

std::array<uint8_t, HeaderSize> Header(uint16_t channels, uint32_t rate) {
    std::array<uint8_t, HeaderSize> header{};
    std::memcpy(&header[0], "RIFF", 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    Put32(&header[16], 16);
    Put16(&header[20], 1);
    Put16(&header[22], channels);
    Put32(&header[24], rate);
    Put32(&header[28], rate * channels * 2u);
    Put16(&header[32], channels * 2u);
    Put16(&header[34], 16);
    std::memcpy(&header[36], "data", 4);
    return header;
}

[[noreturn]] void FailWrite(const std::string& name, int error) {
    throw EWriteError("Cannot write file \"" + name + "\". " + std::strerror(error));
}

} // namespace

TBASSDecoder::TBASSDecoder(std::string fileName, const TDataFile& temp, ProgressSink progress,
                           int64_t maxFileSize)
    : FileName(std::move(fileName))
    , Temp(temp)
    , Progress(std::move(progress))
    , SizeLimit(maxFileSize)
    , TagTexts(6) {
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    for (const char* plugin : PluginFiles)
        Plugin = BASS_PluginLoad(plugin, 0);
    if (!OpenStream())
        return;
    if (SampleBytes == 4)
        FloatBuffer.resize(ReadBytes / sizeof(float));
    BASS_ChannelGetAttribute(Stream, BASS_ATTRIB_FREQ, &Frequency);
    // The count and rate are checked before anything is sized by them: the peak builder and the
    // document hold at most two channels here, and a document at a rate outside the program's
    // range could be neither played nor saved.
    const bool channelsFit = Info.chans >= 1 && Info.chans <= 2;
    const bool rateFits = Frequency >= float(MinSampleRate) && Frequency < float(MaxSampleRate + 1);
    if (channelsFit) {
        ChannelCount = uint16_t(Info.chans);
        if (rateFits)
            Rate = uint32_t(Frequency);
    }
    ReadTags();
    if (!channelsFit || !rateFits)
        return;
    Peaks = std::make_unique<TFilter>(ChannelCount);
    IsUsable = true;
}

TBASSDecoder::~TBASSDecoder() {
    Peaks.reset();
    BASS_StreamFree(Stream);
    BASS_PluginFree(Plugin);
    BASS_Free();
}

bool TBASSDecoder::OpenStream() {
    // 16-bit integers become floats exactly, and the converter turns those back into the same
    // integers: a source of them is read as it is, which saves both conversions. Any other source
    // is read as floats.
    Stream = BASS_StreamCreateFile(FALSE_VALUE, FileName.c_str(), 0, 0, BASS_STREAM_DECODE);
    if (Stream != 0 && BASS_ChannelGetInfo(Stream, &Info) && Info.origres == 16) {
        SampleBytes = 2;
        return true;
    }
    BASS_StreamFree(Stream);
    Stream = BASS_StreamCreateFile(FALSE_VALUE, FileName.c_str(), 0, 0,
                                   BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    return Stream != 0 && BASS_ChannelGetInfo(Stream, &Info);
}

void TBASSDecoder::ReadTags() {
    for (size_t i = 0; i < TagTexts.size(); ++i) {
        const char* text = TAGS_Read(Stream, TagFormats[i]);
        TagTexts[i] = text ? text : "";
    }
}

bool TBASSDecoder::DecodeToFile() {
    if (Stream == 0 || !IsUsable)
        return false;
    // Bytes of the stated length in the stream's samples; the 16-bit samples may take fewer. The
    // decoding layer states no length that the file is too small to hold, so a file refused here
    // really is that large (or sparse); the others are decoded, and refused only when their audio
    // reaches the limit.
    const QWORD length = BASS_ChannelGetLength(Stream, BASS_POS_BYTE);
    const int64_t stated = length == BASS_UNKNOWN ? 0 : int64_t(length / SampleBytes * 2);
    if (stated > SizeLimit - HeaderSize) {
        LimitReached = true;
        return false;
    }
    TSampleFileStream file(Temp.Descriptor(), Temp.Path(), HeaderSize + stated);
    const auto header = Header(ChannelCount, Rate);
    file.Write(header.data(), HeaderSize);
    {
        TBlockHandOff output(ChannelCount, file, *Peaks, LoadBlockFrames);
        if (!DecodeBlocks(output, length))
            return false;
        output.Finish();
    }
    file.Close();
    Size = file.Written() - HeaderSize;
    PatchHeader();
    return true;
}

int64_t TBASSDecoder::LongestFrames() const {
    return ChannelCount == 0 ? 0 : (SizeLimit - HeaderSize) / (2 * int64_t(ChannelCount));
}

bool TBASSDecoder::DecodeBlocks(TBlockHandOff& output, QWORD length) {
    const int64_t room = LongestFrames() * ChannelCount;
    int64_t total = 0;
    int64_t samplesDone = 0;
    int32_t last = 0;
    while (BASS_ChannelIsActive(Stream)) {
        // 16-bit samples are read straight into the output block, floats into the float buffer.
        const std::span<int16_t> block = output.Room();
        const DWORD got = SampleBytes == 2
                              ? BASS_ChannelGetData(Stream, block.data(), DWORD(block.size_bytes()))
                              : BASS_ChannelGetData(Stream, FloatBuffer.data(), ReadBytes);
        if (got == DWORD(-1))
            return false;
        const int64_t samples = int64_t(got) / SampleBytes;
        if (samplesDone + samples > room) {
            LimitReached = true;
            return false;
        }
        if (SampleBytes == 2)
            output.Commit(samples);
        else
            Convert(output, samples);
        samplesDone += samples;
        total += got;
        const int32_t percent = Percent(total, length);
        if (percent > last) {
            last = percent;
            if (Progress)
                Progress(percent);
        }
    }
    return true;
}

void TBASSDecoder::Convert(TBlockHandOff& output, int64_t samples) {
    // The fill buffer holds a whole number of reads for one or two channels, but a read may be
    // short, so it can end inside one.
    int64_t done = 0;
    while (done < samples) {
        const std::span<int16_t> room = output.Room();
        const int64_t count = std::min<int64_t>(int64_t(room.size()), samples - done);
        ConvertFromFloat(FloatBuffer.data() + done, room.data(), 2, int32_t(count));
        output.Commit(count);
        done += count;
    }
}

void TBASSDecoder::PatchHeader() const {
    uint8_t riff[4];
    uint8_t data[4];
    Put32(riff, uint32_t(Size + HeaderSize - 8));
    Put32(data, uint32_t(Size));
    const int handle = Temp.Descriptor();
    int error = WriteAllAt(handle, 4, riff, 4).Error;
    if (error == 0)
        error = WriteAllAt(handle, 40, data, 4).Error;
    if (error != 0)
        FailWrite(Temp.Path(), error);
}

int32_t TBASSDecoder::Percent(int64_t total, QWORD length) const {
    // The stated length when there is one; otherwise how far the file has been read.
    int64_t done = total;
    int64_t whole = length != BASS_UNKNOWN ? int64_t(length) : 0;
    if (whole <= 0) {
        const QWORD position = BASS_StreamGetFilePosition(Stream, BASS_FILEPOS_CURRENT);
        const QWORD size = BASS_StreamGetFilePosition(Stream, BASS_FILEPOS_END);
        if (position == BASS_UNKNOWN || size == BASS_UNKNOWN || size == 0)
            return 0;
        done = int64_t(position);
        whole = int64_t(size);
    }
    // In floating point: a position or length from a hostile file can be near the 64-bit limit.
    return int32_t(std::clamp(double(done) * 100.0 / double(whole), 0.0, 100.0));
}
