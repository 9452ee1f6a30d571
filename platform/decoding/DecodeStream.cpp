#include "DecodeStream.h"

#include "SampleRateRange.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The demuxers of the formats the editor imports. A playlist, a concatenation list, an image or a
// video-only container is never among them.
constexpr const char* AudioFormats =
    "wav,w64,asf,mp3,ogg,aiff,aac,ac3,eac3,ape,mpc,mpc8,flac,wv,tta,mov,caf";

AVDictionary* InputOptions() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", AudioFormats, 0);
    return options;
}

/// The most bytes of one packet of the WAV and Wave64 demuxers in a 16-bit stream (4096 unless
/// told): 16-bit PCM is copied packet by packet, and larger packets mean fewer calls per byte.
constexpr const char* PcmPacketBytes = "65536";

bool IsFloat(int format) {
    const AVSampleFormat packed = av_get_packed_sample_fmt(AVSampleFormat(format));
    return packed == AV_SAMPLE_FMT_FLT || packed == AV_SAMPLE_FMT_DBL;
}

void CopyLayout(AVChannelLayout& target, const AVChannelLayout& source) {
    av_channel_layout_uninit(&target);
    if (source.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&source) == 0)
        av_channel_layout_default(&target, source.nb_channels);
    else
        av_channel_layout_copy(&target, &source);
}

// Bytes of an ID3v2 tag at the start of the file (header included), 0 when there is none.
int64_t Id3v2Size(AVIOContext* io) {
    uint8_t header[10];
    const int got = avio_read(io, header, 10);
    avio_seek(io, 0, SEEK_SET);
    if (got != 10 || std::memcmp(header, "ID3", 3) != 0 ||
        ((header[6] | header[7] | header[8] | header[9]) & 0x80))
        return 0;
    const int64_t size =
        int64_t(header[6]) << 21 | int64_t(header[7]) << 14 | int64_t(header[8]) << 7 | header[9];
    return 10 + size + ((header[5] & 0x10) ? 10 : 0);
}

// The format of the file, recognised from its content alone: no name is given to the probe, so
// that an extension can never make a demuxer accept a file that does not look like its format. A
// leading ID3v2 tag larger than the probe's window (cover art) is stepped over.
const AVInputFormat* ProbeFormat(AVIOContext* io) {
    constexpr unsigned ProbeWindow = 1 << 20;
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(io, &format, nullptr, nullptr, 0, 0) >= 0 && format)
        return format;
    const int64_t tag = Id3v2Size(io);
    if (tag < ProbeWindow || tag > INT32_MAX - 2 * int64_t(ProbeWindow))
        return nullptr;
    format = nullptr;
    if (av_probe_input_buffer2(io, &format, nullptr, nullptr, unsigned(tag),
                               unsigned(tag) + ProbeWindow) < 0)
        return nullptr;
    return format;
}

/// Frames in one block of a codec whose last block is padded with silence up to its full size,
/// 0 for other codecs.
int64_t PaddedBlockFrames(const AVCodecParameters& parameters) {
    const int64_t channels = parameters.ch_layout.nb_channels;
    const int64_t align = parameters.block_align;
    if (channels <= 0 || align <= 0)
        return 0;
    switch (parameters.codec_id) {
    case AV_CODEC_ID_ADPCM_IMA_WAV:
        return std::max<int64_t>((align - 4 * channels) * 2 / channels + 1, 0);
    case AV_CODEC_ID_ADPCM_MS:
        return std::max<int64_t>((align - 7 * channels) * 2 / channels + 2, 0);
    case AV_CODEC_ID_GSM_MS:
        return 320;
    default:
        return 0;
    }
}

/// The fewest bytes of the file that a codec of a fixed coded size spends on some number of
/// frames; Frames 0 for codecs of a variable rate.
struct FixedCoding {
    int64_t Frames = 0;
    int64_t Bytes = 0;
};

/// How densely the opened `codec` codes its frames: in bits per sample (PCM, A-law, mu-law, the
/// ADPCM codecs, whose block headers only add bytes), or in whole blocks (GSM 6.10).
FixedCoding CodingOf(const AVCodecContext& codec) {
    const int64_t channels = codec.ch_layout.nb_channels;
    if (channels <= 0)
        return {};
    int64_t bits = av_get_bits_per_sample(codec.codec_id);
    switch (codec.codec_id) {
    case AV_CODEC_ID_GSM:
    case AV_CODEC_ID_GSM_MS:
        if (codec.frame_size <= 0 || codec.block_align <= 0)
            return {};
        return {codec.frame_size, codec.block_align};
    case AV_CODEC_ID_ADPCM_IMA_WAV:
        // Its samples take 2 to 5 bits.
        if (codec.bits_per_coded_sample >= 2 && codec.bits_per_coded_sample < bits)
            bits = codec.bits_per_coded_sample;
        break;
    default:
        break;
    }
    if (bits <= 0)
        return {};
    return {8, bits * channels};
}

/// The most bytes of 16-bit samples that one byte of a file of a variable-rate codec can give.
/// Lossy codecs stay far below it even at their lowest bit rates (a few hundred); only lossless
/// coding of digital silence comes near it (about 4096 with blocks of 16384 frames).
constexpr int64_t MostPcmBytesPerFileByte = 4096;

/// The most samples (all channels) that one decoded frame may become after conversion: a frame
/// of a far lower rate than the stream's would otherwise be resampled into gigabytes at once.
constexpr int64_t LargestConvertedFrame = int64_t(1) << 22;

} // namespace

DecodeStream::~DecodeStream() {
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    swr_free(&Resampler);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
    avio_closep(&Io);
    if (InLayout)
        av_channel_layout_uninit(InLayout.get());
    if (OutLayout)
        av_channel_layout_uninit(OutLayout.get());
}

std::unique_ptr<DecodeStream> DecodeStream::Open(const std::string& fileName, Samples samples) {
    std::unique_ptr<DecodeStream> stream(new DecodeStream);
    stream->Name = fileName;
    stream->OutFormat = samples == Samples::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    stream->OutSampleBytes = av_get_bytes_per_sample(AVSampleFormat(stream->OutFormat));
    stream->InLayout = std::make_unique<AVChannelLayout>();
    stream->OutLayout = std::make_unique<AVChannelLayout>();
    if (!stream->OpenInput(samples) || !stream->OpenDecoder() || !stream->Start())
        return nullptr;
    return stream;
}

bool DecodeStream::OpenInput(Samples samples) {
    // "file:" makes every name a local path: "concat:x", "http:x" or "a:b" are file names here.
    const std::string url = "file:" + Name;
    AVDictionary* options = InputOptions();
    int result = avio_open2(&Io, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return false;
    const AVInputFormat* format = ProbeFormat(Io);
    if (!format || av_match_list(format->name, AudioFormats, ',') <= 0)
        return false;
    Format = avformat_alloc_context();
    if (!Format)
        return false;
    Format->pb = Io;
    Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    options = InputOptions();
    result = avformat_open_input(&Format, url.c_str(), format, &options);
    av_dict_free(&options);
    if (result < 0)
        return false;
    avformat_find_stream_info(Format, nullptr);
    // Only after the stream information: it is found faster from small packets. Demuxers without
    // options of their own have no option object to set.
    if (samples == Samples::Int16 && Format->iformat->priv_class && Format->priv_data)
        av_opt_set(Format->priv_data, "max_size", PcmPacketBytes, 0);
    return true;
}

bool DecodeStream::OpenDecoder() {
    const AVCodec* decoder = nullptr;
    StreamIndex = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (StreamIndex < 0 || !decoder)
        return false;
    for (unsigned i = 0; i < Format->nb_streams; ++i)
        if (int(i) != StreamIndex)
            Format->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* stream = Format->streams[StreamIndex];
    Codec = avcodec_alloc_context3(decoder);
    if (!Codec || avcodec_parameters_to_context(Codec, stream->codecpar) < 0)
        return false;
    Codec->pkt_timebase = stream->time_base;
    // Decoders that can give interleaved samples of the stream's type (MP3 floats, FLAC 16-bit
    // integers) then need no conversion at all.
    Codec->request_sample_fmt = AVSampleFormat(OutFormat);
    if (avcodec_open2(Codec, decoder, nullptr) < 0)
        return false;
    SourceResolution = stream->codecpar->bits_per_raw_sample > 0
                           ? stream->codecpar->bits_per_raw_sample
                           : stream->codecpar->bits_per_coded_sample;
    const FixedCoding coding = CodingOf(*Codec);
    CodedFrames = coding.Frames;
    CodedBytes = coding.Bytes;
    SetStatedFrames();
    Frame = av_frame_alloc();
    Packet = av_packet_alloc();
    return Frame && Packet;
}

bool DecodeStream::Start() {
    // The first decoded frame sets the stream's format.
    while (OutChannels == 0 && !Ended)
        DecodeMore();
    if (Failed)
        return false;
    if (OutChannels == 0) {
        // Nothing decoded. Packets that all failed mean a broken or foreign file; no packets at all
        // is a valid file without samples, which takes the container's format.
        const AVCodecParameters* parameters = Format->streams[StreamIndex]->codecpar;
        if (FailedPackets > 0 || parameters->sample_rate <= 0 ||
            parameters->ch_layout.nb_channels <= 0)
            return false;
        OutRate = parameters->sample_rate;
        OutChannels = parameters->ch_layout.nb_channels;
    }
    FloatDecoded = IsFloat(InFormat >= 0 ? InFormat : Codec->sample_fmt);
    // The decoder of little-endian 16-bit PCM only copies each packet's whole frames: in a stream
    // of that type the packets can be taken as they are.
    RawPackets = Passthrough && OutFormat == AV_SAMPLE_FMT_S16 &&
                 Codec->codec_id == AV_CODEC_ID_PCM_S16LE &&
                 __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    SetLength();
    // A WAV file's stated length is the whole frames of its data chunk, and it is only stated
    // when the chunk lies within the file: the frames from the first packet on to that length can
    // be read straight from the file, once the demuxer holds no packet read ahead.
    if (RawPackets && Length > 0 && FirstPacketPos >= 0 &&
        std::strcmp(Format->iformat->name, "wav") == 0 && Length <= avio_size(Io) - FirstPacketPos)
        ChunkEnd = FirstPacketPos + Length;
    return true;
}

void DecodeStream::SetStatedFrames() {
    // A duration estimated from the bit rate is no count of the file's frames: it may fall short
    // of them and would drop real audio.
    if (Format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return;
    const AVStream* stream = Format->streams[StreamIndex];
    const int rate = stream->codecpar->sample_rate;
    BlockFrames = PaddedBlockFrames(*stream->codecpar);
    if (BlockFrames > 0 && rate > 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        StatedFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
}

int64_t DecodeStream::HeldFrames() const {
    return StatedFrames < 0 || DecodedFrames <= StatedFrames ? 0 : DecodedFrames - StatedFrames;
}

size_t DecodeStream::Releasable() const {
    return PendingEnd - ReadPos - size_t(HeldFrames()) * FrameBytes();
}

void DecodeStream::SetLength() {
    Length = -1;
    if (Format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return;
    const AVStream* stream = Format->streams[StreamIndex];
    int64_t frames = -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, OutRate});
    else if (Format->duration != AV_NOPTS_VALUE && Format->duration > 0)
        frames = av_rescale(Format->duration, OutRate, AV_TIME_BASE);
    // A hostile container can state any duration; one that does not fit in bytes, or that the
    // file is too small to hold, is unknown.
    const int64_t frameBytes = int64_t(FrameBytes());
    if (frames > 0 && frames <= INT64_MAX / frameBytes && FileCanHold(frames))
        Length = frames * frameBytes;
}

bool DecodeStream::FileCanHold(int64_t frames) const {
    const int64_t size = FileSize();
    if (size < 0)
        return true;
    // Headers only add to the file, and a block cut at either end is allowed for.
    if (CodedFrames > 0)
        return frames / CodedFrames <= size / CodedBytes + 2;
    // Two bytes a sample; the caller has checked that the product fits.
    return frames * OutChannels / (MostPcmBytesPerFileByte / 2) <= size;
}

int32_t DecodeStream::Read(void* buffer, int32_t bytes) {
    if (OutChannels <= 0 || bytes <= 0)
        return 0;
    const size_t frameBytes = FrameBytes();
    const size_t wanted = size_t(bytes) / frameBytes * frameBytes;
    while (Releasable() == 0 && !Ended) {
        // Held samples move to the front, so that the buffer stays as long as one packet's.
        const size_t held = PendingEnd - ReadPos;
        if (ReadPos > 0 && held > 0)
            std::memmove(Pending.data(), Pending.data() + ReadPos, held);
        PendingEnd = held;
        ReadPos = 0;
        if (wanted > 0 && DirectEnd > avio_tell(Io))
            return ReadDirect(buffer, wanted);
        DecodeMore();
    }
    if (Failed)
        return -1;
    const size_t count = std::min(wanted, Releasable());
    const uint8_t* pending = PacketHeld ? Packet->data : Pending.data();
    if (count > 0)
        std::memcpy(buffer, pending + ReadPos, count);
    ReadPos += count;
    return int32_t(count);
}

void DecodeStream::DecodeMore() {
    if (RawPackets)
        ReadPacket();
    else
        TakePacket();
}

int32_t DecodeStream::ReadDirect(void* buffer, size_t wanted) {
    // Whole frames: the chunk's frames start at the first packet, and every read takes whole
    // frames. A file cut short since it was opened ends the stream, its partial frame dropped.
    const int request = int(std::min<int64_t>(int64_t(wanted), DirectEnd - avio_tell(Io)));
    const int got = avio_read(Io, static_cast<uint8_t*>(buffer), request);
    if (got < request)
        Ended = true;
    return got > 0 ? int32_t(size_t(got) / FrameBytes() * FrameBytes()) : 0;
}

void DecodeStream::ReadPacket() {
    if (PacketHeld) {
        av_packet_unref(Packet);
        PacketHeld = false;
    }
    if (av_read_frame(Format, Packet) < 0) {
        Ended = true;
        return;
    }
    // The demuxer holds no packet read ahead when this one ends where the file is read up to.
    if (ChunkEnd > 0 && Packet->pos >= 0 && Packet->pos + Packet->size == avio_tell(Io))
        DirectEnd = ChunkEnd;
    // A partial frame at the end of a packet is dropped, as the decoder would drop it.
    PacketHeld = true;
    PendingEnd = Packet->stream_index == StreamIndex && Packet->size > 0
                     ? size_t(Packet->size) / FrameBytes() * FrameBytes()
                     : 0;
}

void DecodeStream::TakePacket() {
    if (av_read_frame(Format, Packet) < 0) {
        // End of file or a read error: either way the stream ends here, after draining.
        avcodec_send_packet(Codec, nullptr);
        ReceiveFrames();
        Finish();
        // What is still held is the padding of the last block.
        const int64_t padding = HeldFrames();
        PendingEnd -= size_t(padding) * FrameBytes();
        DecodedFrames -= padding;
        Ended = true;
        return;
    }
    if (Packet->stream_index == StreamIndex) {
        if (FirstPacketPos < 0)
            FirstPacketPos = Packet->pos;
        int result = avcodec_send_packet(Codec, Packet);
        if (result == AVERROR(EAGAIN)) {
            ReceiveFrames();
            result = avcodec_send_packet(Codec, Packet);
        }
        if (result < 0)
            ++FailedPackets;
        ReceiveFrames();
    }
    av_packet_unref(Packet);
}

void DecodeStream::ReceiveFrames() {
    for (;;) {
        const int result = avcodec_receive_frame(Codec, Frame);
        if (result < 0) {
            if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
                ++FailedPackets;
            return;
        }
        TakeFrame(Frame);
        av_frame_unref(Frame);
    }
}

void DecodeStream::TakeFrame(AVFrame* frame) {
    if (Failed || frame->nb_samples <= 0 || frame->sample_rate <= 0 ||
        frame->ch_layout.nb_channels <= 0)
        return;
    if (!FrameFits(frame)) {
        Failed = true;
        Ended = true;
        return;
    }
    if (OutChannels == 0) {
        OutRate = frame->sample_rate;
        OutChannels = frame->ch_layout.nb_channels;
        CopyLayout(*OutLayout, frame->ch_layout);
    }
    if (!SameInput(frame) && !ConfigureResampler(frame))
        return;
    Convert(frame->extended_data, frame->nb_samples);
}

bool DecodeStream::FrameFits(const AVFrame* frame) const {
    const uint32_t rate = uint32_t(frame->sample_rate);
    if (rate < MinSampleRate || rate > MaxSampleRate)
        return false;
    if (OutChannels == 0)
        return int64_t(frame->nb_samples) * frame->ch_layout.nb_channels <= LargestConvertedFrame;
    return av_rescale(frame->nb_samples, OutRate, frame->sample_rate) * OutChannels <=
           LargestConvertedFrame;
}

bool DecodeStream::SameInput(const AVFrame* frame) const {
    if ((!Resampler && !Passthrough) || frame->format != InFormat || frame->sample_rate != InRate)
        return false;
    AVChannelLayout layout{};
    CopyLayout(layout, frame->ch_layout);
    const bool same = av_channel_layout_compare(&layout, InLayout.get()) == 0;
    av_channel_layout_uninit(&layout);
    return same;
}

bool DecodeStream::ConfigureResampler(const AVFrame* frame) {
    if (Resampler) {
        Convert(nullptr, 0);
        swr_free(&Resampler);
    }
    InFormat = frame->format;
    InRate = frame->sample_rate;
    CopyLayout(*InLayout, frame->ch_layout);
    Passthrough = InFormat == OutFormat && InRate == OutRate &&
                  av_channel_layout_compare(InLayout.get(), OutLayout.get()) == 0;
    if (Passthrough)
        return true;
    if (swr_alloc_set_opts2(&Resampler, OutLayout.get(), AVSampleFormat(OutFormat), OutRate,
                            InLayout.get(), AVSampleFormat(InFormat), InRate, 0, nullptr) < 0 ||
        swr_init(Resampler) < 0) {
        swr_free(&Resampler);
        return false;
    }
    return true;
}

uint8_t* DecodeStream::Room(size_t samples) {
    const size_t bytes = samples * size_t(OutSampleBytes);
    if (Pending.size() < PendingEnd + bytes)
        Pending.resize(PendingEnd + bytes);
    return Pending.data() + PendingEnd;
}

void DecodeStream::Commit(size_t samples) {
    PendingEnd += samples * size_t(OutSampleBytes);
    DecodedFrames += int64_t(samples / size_t(OutChannels));
    // More than a block beyond the stated count: the count is wrong, and nothing is dropped.
    if (StatedFrames >= 0 && DecodedFrames - StatedFrames >= BlockFrames)
        StatedFrames = -1;
}

void DecodeStream::Convert(const uint8_t* const* input, int32_t samples) {
    if (Passthrough) {
        const size_t count = size_t(samples) * size_t(OutChannels);
        if (input && count > 0) {
            std::memcpy(Room(count), input[0], count * size_t(OutSampleBytes));
            Commit(count);
        }
        return;
    }
    // With no input the resampler gives out what it still holds, possibly in several rounds.
    for (;;) {
        const int room = swr_get_out_samples(Resampler, samples);
        if (room <= 0)
            return;
        uint8_t* out = Room(size_t(room) * size_t(OutChannels));
        const int got =
            swr_convert(Resampler, &out, room, const_cast<const uint8_t**>(input), samples);
        Commit(size_t(std::max(got, 0)) * size_t(OutChannels));
        if (input || got <= 0)
            return;
    }
}

void DecodeStream::Finish() {
    if (Resampler)
        Convert(nullptr, 0);
}

int64_t DecodeStream::FilePosition() const {
    return Io ? avio_tell(Io) : 0;
}

int64_t DecodeStream::FileSize() const {
    return Io ? avio_size(Io) : 0;
}

std::string DecodeStream::Metadata(const char* key) const {
    const AVDictionaryEntry* entry = av_dict_get(Format->metadata, key, nullptr, 0);
    if (!entry)
        entry = av_dict_get(Format->streams[StreamIndex]->metadata, key, nullptr, 0);
    return entry && entry->value ? entry->value : "";
}
