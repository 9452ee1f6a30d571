#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Chooses how one channel of one IMA ADPCM block is coded: its starting step index and the
/// nibble of every sample after the first (which the block header carries exactly). A beam search
/// over the decoder's states keeps the few coding paths of least squared error so far, starting
/// from every step index, and returns the best path at the end of the block.
///
/// Samples are reconstructed as FFmpeg's IMA ADPCM WAV decoder does, the decoder that the editor
/// and most players read these files with, so that the coder's picture of the signal never drifts
/// from what is played. One object serves one thread; it keeps its buffers from block to block.
class ImaNibbleSearch {
public:
    /// Codes `count` samples taken `stride` apart from `samples`; `nibbles` receives count − 1
    /// nibbles, one per sample after the first. Returns the starting step index (0 … 88).
    uint8_t Search(const int16_t* samples, size_t stride, uint32_t count,
                   std::vector<uint8_t>& nibbles);

private:
    /// Paths kept from sample to sample. Eight measured clearly better than four on quiet chirps
    /// and noise; sixteen gained a tenth of a decibel more at about twice the time.
    static constexpr size_t BeamWidth = 8;

    struct Path {
        int64_t Error;
        int32_t Predictor;
        uint8_t Index;
        uint8_t Parent; // position of the path it extends, in the previous sample's paths
        uint8_t Nibble;
    };

    /// Offers the next sample's paths the extensions of one path worth trying.
    void Extend(const Path& path, uint8_t position, int sample);
    /// Offers the extension of `path` (at `position`) by `nibble` for `sample`.
    void Try(const Path& path, uint8_t position, int sample, uint8_t nibble);
    /// Keeps `candidate` among the next sample's paths when it is one of the best.
    void Offer(const Path& candidate);

    std::vector<Path> Paths;            // the paths kept after the latest sample, least error first
    std::array<Path, BeamWidth> Next{}; // the best extensions of them by the next sample so far
    size_t NextCount = 0;
    std::vector<Path> Trace; // per sample, BeamWidth slots: the kept paths, for the way back
};
