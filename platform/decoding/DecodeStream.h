#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct AVChannelLayout;
struct AVIOContext;

/// One audio file decoded to interleaved samples, 32-bit float or signed 16-bit as chosen at the
/// opening, read in order from start to end.
///
/// The file is opened as a local file only ("file:" URL, the file protocol alone), its format is
/// recognised from its content (never from its name) and must be one of the audio formats that the
/// editor imports, so that a hostile name or file can never make the decoder read a network
/// address, a playlist or another file. The rate and channel count are those of the first decoded
/// frame; later frames of another format are converted to them. A frame at a rate outside
/// MinSampleRate … MaxSampleRate, or one that would convert to more than four million samples
/// (all channels), fails the stream, so that memory use stays bounded. Packets that fail to decode
/// are skipped; at the end the decoder and the resampler are drained, and the stream always ends.
/// A codec that pads its last block with silence (IMA and Microsoft ADPCM, GSM 6.10 in WAV) ends at
/// the frame count the container states ("fact" in WAV, never a duration estimated from the bit
/// rate) when that count falls within the last block; a count that falls earlier is wrong and
/// drops nothing.
///
/// Samples of other types are converted to the stream's. Floats are nominally within ±1.0. A
/// 16-bit stream of 16-bit little-endian PCM copies the source's bytes as they are, from the
/// demuxer's packets without a decoder, and in a WAV file of a stated length straight from the
/// file into the reader's buffer.
///
/// Used by one thread at a time.
class DecodeStream {
public:
    enum class Samples { Float32, Int16 };

    ~DecodeStream();
    DecodeStream(const DecodeStream&) = delete;
    DecodeStream& operator=(const DecodeStream&) = delete;

    /// Opens `fileName` (a path, never a URL) for samples of type `samples`. Returns nullptr when
    /// no audio stream of an imported format opens or when packets exist but none of them decodes.
    static std::unique_ptr<DecodeStream> Open(const std::string& fileName,
                                              Samples samples = Samples::Float32);

    int32_t Channels() const { return OutChannels; }
    int32_t SampleRate() const { return OutRate; }
    /// Bits of the source's samples, 0 when the codec does not say.
    int32_t SourceBits() const { return SourceResolution; }
    /// The decoder gives floating-point samples (whatever `SourceBits` says).
    bool FloatSource() const { return FloatDecoded; }
    /// Bytes of one sample of the stream's type: 4 or 2.
    int32_t SampleBytes() const { return OutSampleBytes; }
    const std::string& FileName() const { return Name; }

    /// Bytes of samples the whole stream will give, or −1 when the container does not state its
    /// length. A length estimated from the bit rate counts as unknown, and so does one that the
    /// file is too small to hold: more frames than its bytes can code where the codec codes
    /// frames in a fixed size (PCM, A-law, mu-law, ADPCM, GSM 6.10), more than 4096 bytes of
    /// 16-bit samples per byte of the file for other codecs. Such a header lies (a damaged or
    /// patched count, a wrong rate); the stream still gives every frame that decodes.
    int64_t LengthBytes() const { return Length; }

    /// True while samples remain to be read, and after a failure until the stream is freed.
    bool Active() const { return Failed || !(Ended && PendingEnd == ReadPos); }

    /// Copies up to `bytes` bytes of whole frames into `buffer` and returns how many it copied;
    /// 0 only at the end of the stream, −1 (again and again) once the stream has failed.
    int32_t Read(void* buffer, int32_t bytes);

    /// Bytes of the file read by the demuxer so far, and the file's size.
    int64_t FilePosition() const;
    int64_t FileSize() const;

    /// A metadata value of the container or of the audio stream ("" when absent); keys are compared
    /// without regard to case.
    std::string Metadata(const char* key) const;

private:
    DecodeStream() = default;
    bool OpenInput(Samples samples);
    bool OpenDecoder();
    bool Start();
    void DecodeMore();
    void ReadPacket();
    int32_t ReadDirect(void* buffer, size_t wanted);
    void TakePacket();
    void ReceiveFrames();
    void TakeFrame(AVFrame* frame);
    bool FrameFits(const AVFrame* frame) const;
    bool SameInput(const AVFrame* frame) const;
    bool ConfigureResampler(const AVFrame* frame);
    /// Sets the count that a padded last block ends at: a count the container states, never one
    /// estimated from the bit rate.
    void SetStatedFrames();
    /// Decoded frames beyond the stated count, held back until the end shows whether they are
    /// padding; 0 once the count has proved wrong.
    int64_t HeldFrames() const;
    /// Bytes of one frame of the stream's samples.
    size_t FrameBytes() const { return size_t(OutChannels) * size_t(OutSampleBytes); }
    /// Bytes that Read may give now.
    size_t Releasable() const;
    /// Whether the file is large enough to code `frames` frames.
    bool FileCanHold(int64_t frames) const;
    /// Takes `samples` samples put into Room into the decoded ones; forgets the stated count once
    /// more than a block has been decoded beyond it.
    void Commit(size_t samples);
    void Convert(const uint8_t* const* input, int32_t samples);
    uint8_t* Room(size_t samples);
    void Finish();
    void SetLength();

    std::string Name;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    SwrContext* Resampler = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    int32_t StreamIndex = -1;
    int32_t OutRate = 0;
    int32_t OutChannels = 0;
    int32_t SourceResolution = 0;
    bool FloatDecoded = false;
    int32_t OutFormat = -1; // the stream's sample type, an AVSampleFormat
    int32_t OutSampleBytes = 4;
    // Format of the frames the resampler is set up for.
    int32_t InRate = 0;
    int32_t InFormat = -1;
    std::unique_ptr<AVChannelLayout> InLayout;
    std::unique_ptr<AVChannelLayout> OutLayout;
    int64_t Length = -1;
    // Frames of a padded last block's codec: the stated count (−1 for none) and one block.
    int64_t StatedFrames = -1;
    int64_t BlockFrames = 0;
    int64_t DecodedFrames = 0; // frames put into Pending so far
    // Of a codec of a fixed coded size, the fewest bytes of the file that code CodedFrames
    // frames; CodedFrames 0 for other codecs.
    int64_t CodedFrames = 0;
    int64_t CodedBytes = 0;
    int64_t FailedPackets = 0;
    bool Ended = false;
    bool Failed = false;
    bool Passthrough = false; // frames are already interleaved samples of the stream's format
    bool RawPackets = false;  // packets are taken as they are, without the decoder
    int64_t FirstPacketPos = -1;
    int64_t ChunkEnd = -1;  // where the data chunk's whole frames end in a WAV file, when stated
    int64_t DirectEnd = -1; // ChunkEnd once samples are read straight from the file
    // Bytes of samples not yet read: [ReadPos … PendingEnd) of Pending, or of Packet's data when
    // PacketHeld. The vector only grows, so that it is not cleared again for every packet.
    std::vector<uint8_t> Pending;
    bool PacketHeld = false;
    size_t PendingEnd = 0;
    size_t ReadPos = 0;
};
