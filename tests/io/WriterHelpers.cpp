/*
 * Gives the writer tests a shared path. It builds PCM format records and target blocks by hand,
 * picks a codec format the compression registry offers for a source, and drives a WAVWriter
 * through the sequence the writer needs: construct, Open, a series of Write calls, and Close.
 */
#include "WriterHelpers.h"

#include "AudioCompression.h"
#include "WAVWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

WAVEFORMATEX PcmFormat(uint32_t rate, uint32_t channels, uint32_t bits) {
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.nChannels = uint16_t(channels);
    format.nSamplesPerSec = rate;
    // Bytes per frame, then per second; for example, 2 channels of 16 bits give 4, and at 44100 Hz
    // that makes 176400. cbSize is left at zero by the value-initialisation.
    format.nBlockAlign = uint16_t(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = uint16_t(bits);
    return format;
}

WaveFormatBlock Block(const WAVEFORMATEX& format, const std::vector<uint8_t>& extra) {
    WaveFormatBlock block{};
    std::memcpy(block.data(), &format, sizeof format);
    // The extra bytes go right after the header. std::copy does not check their length, so they
    // must fit within the block.
    std::copy(extra.begin(), extra.end(), block.begin() + sizeof format);
    return block;
}

// Returns the first format, in the registry's enumeration order, whose tag matches. If no format
// matches, it throws, so a codec missing from the registry fails the test with a clear message.
WaveFormatBlock Offered(const WAVEFORMATEX& source, uint16_t tag) {
    std::vector<WaveFormatBlock> formats;
    AudioCompression::System().FormatEnumConvertible(source, formats);
    for (const auto& format : formats)
        if (ReadWaveFormat(format.data()).wFormatTag == tag)
            return format;
    throw std::runtime_error("format not offered");
}

void WriteThroughWriter(const std::string& path, const WAVEFORMATEX& source,
                        const WaveFormatBlock& target, const std::vector<uint8_t>& bytes,
                        size_t chunk) {
    WAVWriter writer(source, target);
    writer.Open(path);
    if (chunk == 0)
        chunk = std::max<size_t>(bytes.size(), 1);
    for (size_t at = 0; at < bytes.size(); at += chunk)
        writer.Write(bytes.data() + at, int32_t(std::min(chunk, bytes.size() - at)));
    // Close is reached only if no call threw; otherwise the writer is destroyed without it.
    writer.Close();
}
