#include "ImaNibbleSearch.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int IndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int StepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr uint8_t LastIndex = 88;

} // namespace

uint8_t ImaNibbleSearch::Search(const int16_t* samples, size_t stride, uint32_t count,
                                std::vector<uint8_t>& nibbles) {
    nibbles.clear();
    if (count < 2)
        return 0;
    Paths.clear();
    for (uint8_t index = 0; index <= LastIndex; ++index)
        Paths.push_back(Path{0, samples[0], index, index, 0});
    Trace.resize(size_t(count) * BeamWidth);
    for (uint32_t s = 1; s < count; ++s) {
        NextCount = 0;
        const int sample = samples[s * stride];
        for (size_t p = 0; p < Paths.size(); ++p)
            Extend(Paths[p], uint8_t(p), sample);
        Paths.assign(Next.begin(), Next.begin() + ptrdiff_t(NextCount));
        std::copy(Paths.begin(), Paths.end(), Trace.begin() + ptrdiff_t(s) * BeamWidth);
    }
    // Back from the best path to the step index it started from.
    nibbles.resize(count - 1);
    size_t position = 0;
    for (uint32_t s = count - 1; s >= 1; --s) {
        const Path& path = Trace[s * BeamWidth + position];
        nibbles[s - 1] = path.Nibble;
        position = path.Parent;
    }
    return uint8_t(position);
}

void ImaNibbleSearch::Extend(const Path& path, uint8_t position, int sample) {
    const int step = StepTable[path.Index];
    const int difference = sample - path.Predictor;
    const uint8_t sign = difference < 0 ? 8 : 0;
    // The magnitude whose level (2m + 1)·step/8 lies nearest, its two neighbours, and the
    // largest: a larger or smaller one now can leave the step better placed for the samples that
    // follow, and the largest raises it fastest ahead of a steep edge (a square wave's).
    const int scaled = 4 * std::abs(difference);
    int nearest = 0;
    for (int magnitude = 1; magnitude <= 7; ++magnitude)
        nearest += scaled >= magnitude * step;
    for (int magnitude = std::max(nearest - 1, 0); magnitude <= std::min(nearest + 1, 7);
         ++magnitude)
        Try(path, position, sample, uint8_t(sign | magnitude));
    if (nearest + 1 < 7)
        Try(path, position, sample, uint8_t(sign | 7));
}

void ImaNibbleSearch::Try(const Path& path, uint8_t position, int sample, uint8_t nibble) {
    const int step = StepTable[path.Index];
    const int magnitude = nibble & 7;
    // FFmpeg's rounding: one product, shifted down; not the reference's sum of shifted steps.
    const int change = ((2 * magnitude + 1) * step) >> 3;
    const int predictor =
        std::clamp(path.Predictor + ((nibble & 8) ? -change : change), -32768, 32767);
    const int error = sample - predictor;
    const int index = std::clamp(path.Index + IndexTable[magnitude], 0, int(LastIndex));
    Offer(Path{path.Error + int64_t(error) * error, predictor, uint8_t(index), position, nibble});
}

void ImaNibbleSearch::Offer(const Path& candidate) {
    // Equal errors keep the order of arrival: the earlier path, then the smaller nibble.
    if (NextCount == BeamWidth && candidate.Error >= Next[BeamWidth - 1].Error)
        return;
    // Two paths in the same state code the rest alike: only the better one is worth keeping.
    size_t same = 0;
    while (same < NextCount &&
           (Next[same].Predictor != candidate.Predictor || Next[same].Index != candidate.Index))
        ++same;
    if (same < NextCount) {
        if (Next[same].Error <= candidate.Error)
            return;
        std::copy(Next.begin() + ptrdiff_t(same) + 1, Next.begin() + ptrdiff_t(NextCount),
                  Next.begin() + ptrdiff_t(same));
        --NextCount;
    } else if (NextCount == BeamWidth) {
        --NextCount;
    }
    size_t at = NextCount++;
    for (; at > 0 && Next[at - 1].Error > candidate.Error; --at)
        Next[at] = Next[at - 1];
    Next[at] = candidate;
}
