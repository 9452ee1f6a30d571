/*
 * Provides BASS-style entry points on top of DecodeStream and StreamTable. A stream is created
 * decode-only from a local file and registered in StreamTable under a handle. Every query looks
 * that handle up and returns the call's failure value when it is unknown or the arguments are
 * unusable. Plug-in calls only map names from a fixed list to handles 1 to 12. Init configures
 * FFmpeg's logging and allocation cap, and Free has nothing to release.
 */
#include "Bass.h"

#include "StreamTable.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The plug-in names that loading accepts; FFmpeg reads all their formats without any plug-in.
constexpr std::array<std::string_view, 12> PluginNames = {
    "basswma.dll", "bass_aac.dll",  "bass_ac3.dll", "bass_ape.dll", "bass_mpc.dll", "bassflac.dll",
    "basswv.dll",  "bass_alac.dll", "bass_ofr.dll", "bass_spx.dll", "bass_tta.dll", "bassopus.dll"};

// 64 MiB, the cap BASS_Init passes to av_max_alloc.
constexpr size_t LargestAllocation = 64 << 20;

} // namespace

// The arguments are ignored; only FFmpeg's global settings change.
BOOL BASS_Init(int32_t, DWORD, DWORD, void*, const void*) {
    av_log_set_level(AV_LOG_QUIET);
    // A hostile file can make a demuxer ask for gigabytes (a tag chunk that claims 2 GB); no
    // file that the editor imports needs a single block this large.
    av_max_alloc(LargestAllocation);
    return TRUE_VALUE;
}

// The match is an exact, case-sensitive comparison of the whole string. The handle is index plus
// one, so 0 stays free to mean failure.
HPLUGIN BASS_PluginLoad(const char* file, DWORD) {
    if (!file)
        return 0;
    for (size_t i = 0; i < PluginNames.size(); ++i)
        if (PluginNames[i] == file)
            return HPLUGIN(i + 1);
    return 0;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
    // Memory streams, offsets, partial lengths and non-decode streams are all refused with 0.
    if (mem || !file || offset != 0 || length != 0 || !(flags & BASS_STREAM_DECODE))
        return 0;
    const auto samples =
        (flags & BASS_SAMPLE_FLOAT) ? DecodeStream::Samples::Float32 : DecodeStream::Samples::Int16;
    auto stream = DecodeStream::Open(static_cast<const char*>(file), samples);
    // StreamTable takes ownership; a stream that failed to open yields handle 0.
    return stream ? StreamTable::Add(std::move(stream)) : 0;
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    const auto stream = StreamTable::Find(handle);
    if (!stream || !info)
        return FALSE_VALUE;
    // Four-byte output samples mean the stream was created with BASS_SAMPLE_FLOAT.
    const DWORD floatFlag = stream->SampleBytes() == 4 ? BASS_SAMPLE_FLOAT : 0;
    const DWORD floatSource = stream->FloatSource() ? BASS_ORIGRES_FLOAT : 0;
    *info = BASS_CHANNELINFO{DWORD(stream->SampleRate()),
                             DWORD(stream->Channels()),
                             BASS_STREAM_DECODE | floatFlag,
                             0,
                             DWORD(stream->SourceBits()) | floatSource,
                             0,
                             0,
                             stream->FileName().c_str()};
    return TRUE_VALUE;
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attribute, float* value) {
    const auto stream = StreamTable::Find(handle);
    if (!stream || !value || attribute != BASS_ATTRIB_FREQ)
        return FALSE_VALUE;
    *value = float(stream->SampleRate());
    return TRUE_VALUE;
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
    const auto stream = StreamTable::Find(handle);
    if (!stream || mode != BASS_POS_BYTE || stream->LengthBytes() < 0)
        return BASS_UNKNOWN;
    return QWORD(stream->LengthBytes());
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    const auto stream = StreamTable::Find(handle);
    return stream && stream->Active() ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    const auto stream = StreamTable::Find(handle);
    if (!stream || !buffer)
        return DWORD(-1);
    // The length is clamped so it fits the int32_t that Read takes.
    const DWORD limited = length > 0x7FFFFFF0u ? 0x7FFFFFF0u : length;
    // Read's −1 for a failed stream becomes DWORD(−1).
    return DWORD(stream->Read(buffer, int32_t(limited)));
}

QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode) {
    const auto stream = StreamTable::Find(handle);
    if (!stream)
        return BASS_UNKNOWN;
    // Any mode other than these two, or a negative result, is reported as BASS_UNKNOWN.
    const int64_t value = mode == BASS_FILEPOS_CURRENT ? stream->FilePosition()
                          : mode == BASS_FILEPOS_END   ? stream->FileSize()
                                                       : -1;
    return value < 0 ? BASS_UNKNOWN : QWORD(value);
}

BOOL BASS_StreamFree(HSTREAM handle) {
    return StreamTable::Remove(handle) ? TRUE_VALUE : FALSE_VALUE;
}

BOOL BASS_PluginFree(HPLUGIN handle) {
    // Nothing is held per plug-in, so freeing only checks that the handle is in PluginLoad's
    // range.
    return handle >= 1 && handle <= PluginNames.size() ? TRUE_VALUE : FALSE_VALUE;
}

BOOL BASS_Free() {
    return TRUE_VALUE;
}
