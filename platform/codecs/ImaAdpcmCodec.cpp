/*
 * Describes an IMA ADPCM target format for one or two channels and supplies its block encoder. The
 * block size grows by 256 bytes per channel for each whole 11025 Hz of rate. The encoder writes a
 * 4-byte header per channel holding the first sample exactly and the starting step index that
 * ImaNibbleSearch chose, then packs the searched nibbles two to a byte.
 */
#include "ImaAdpcmCodec.h"

#include "AdpcmEncoder.h"
#include "ImaNibbleSearch.h"

#include <algorithm>
#include <vector>

namespace {

class ImaEncoder : public AdpcmEncoder {
public:
    ImaEncoder(uint32_t channels, uint32_t blockAlign)
        : AdpcmEncoder(channels, blockAlign)
        , Nibbles(channels) {}
    // Each channel's header holds one frame, and every remaining byte holds two. For example, a
    // mono block of 256 bytes gives (256 − 4) × 2 + 1 = 505 frames.
    uint32_t FramesPerBlock() const override { return (Align - 4 * Channels) * 2 / Channels + 1; }

private:
    void EncodeBlock(const int16_t* frames, uint8_t* out) override {
        for (uint32_t c = 0; c < Channels; ++c) {
            out[4 * c] = uint8_t(frames[c] & 0xFF);
            out[4 * c + 1] = uint8_t(uint16_t(frames[c]) >> 8);
            // Searches this channel's samples (stride Channels) and fills Nibbles[c] with one
            // nibble for each frame after the first.
            out[4 * c + 2] = Searcher.Search(frames + c, Channels, FramesPerBlock(), Nibbles[c]);
            out[4 * c + 3] = 0;
        }
        // After the headers: for each group of eight frames, four bytes per channel, the
        // earlier sample of each pair in the low nibble.
        uint8_t* at = out + 4 * Channels;
        // With 505 frames, 504 / 8 = 63 groups of 4 bytes, which plus the 4-byte header makes
        // exactly 256 bytes.
        const uint32_t groups = (FramesPerBlock() - 1) / 8;
        for (uint32_t g = 0; g < groups; ++g)
            for (uint32_t c = 0; c < Channels; ++c)
                for (uint32_t pair = 0; pair < 4; ++pair) {
                    const size_t nibble = size_t(g) * 8 + pair * 2;
                    *at++ = uint8_t(Nibbles[c][nibble] | (Nibbles[c][nibble + 1] << 4));
                }
    }

    ImaNibbleSearch Searcher;
    std::vector<std::vector<uint8_t>> Nibbles; // per channel, for the block being coded
};

} // namespace

uint32_t ImaAdpcmCodec::BlockAlignFor(uint32_t rate, uint32_t channels) {
    // 44100 Hz gives a factor of 4, so 1024 bytes per channel; any rate below 22050 Hz gives the
    // minimum of 256.
    return 256 * channels * std::max(1u, rate / 11025);
}

bool ImaAdpcmCodec::Supports(uint32_t channels) const {
    return channels == 1 || channels == 2;
}

WaveFormatBlock ImaAdpcmCodec::TargetFormat(uint32_t rate, uint32_t channels) const {
    const uint32_t align = BlockAlignFor(rate, channels);
    // The same formula as ImaEncoder::FramesPerBlock, so the format and the encoder agree.
    const uint16_t perBlock = uint16_t((align - 4 * channels) * 2 / channels + 1);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
    format.nChannels = uint16_t(channels);
    format.nSamplesPerSec = rate;
    format.nBlockAlign = uint16_t(align);
    // For example, mono at 44100 Hz: 44100 × 1024 / 2041 = 22125 bytes per second.
    format.nAvgBytesPerSec = uint32_t(uint64_t(rate) * align / perBlock);
    format.wBitsPerSample = 4;
    // The two extra bytes carry perBlock, which WAVWriter::FramesPerBlock reads back.
    format.cbSize = 2;
    return MakeFormatBlock(format, &perBlock);
}

std::unique_ptr<IBlockEncoder> ImaAdpcmCodec::MakeEncoder(const WAVEFORMATEX& target) const {
    return std::make_unique<ImaEncoder>(target.nChannels, target.nBlockAlign);
}
