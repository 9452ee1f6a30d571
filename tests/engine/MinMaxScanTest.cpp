// The scan routines and the raw kernels against a plain model with the same start values
// (minimum from 32767, maximum from 0).
#include "CpuFeatures.h"
#include "MinMaxKernels.h"
#include "Signals.h"
#include "Simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The defaults are the start values the routines must report for an empty range; because the
// maximum starts at 0, all-negative data reports 0 as its maximum.
struct Range {
    int16_t Min = 32767;
    int16_t Max = 0;
    bool operator==(const Range&) const = default;
};

// With stride 2 it looks only at every other sample, giving one stereo channel; count stays the
// number of samples, not frames.
Range ModelScan(const int16_t* data, int32_t count, int32_t stride = 1) {
    Range r;
    for (int32_t i = 0; i < count; i += stride) {
        r.Min = std::min(r.Min, data[i]);
        r.Max = std::max(r.Max, data[i]);
    }
    return r;
}

struct NamedKernel {
    std::string Name;
    MinMaxKernel Kernel;
    // Samples taken per step: a kernel scans only whole steps of this many, as ScanOnlyWholeSteps
    // checks.
    int32_t Width;
};

std::vector<NamedKernel> AllKernels() {
    // The MMX and SSE2 kernels exist only on x86, so elsewhere only the plain kernel is checked.
    std::vector<NamedKernel> kernels{{"Plain", MinMax16Plain, 16}};
#if defined(__i386__) || defined(__x86_64__)
    kernels.push_back({"MMX", MinMax16MMX, 16});
    kernels.push_back({"SSE2", MinMax16SSE2, 32});
#endif
    return kernels;
}

/// Runs a test body once with each kernel behind MinMax16Proc, restoring the chosen one after.
class WithEachKernel {
public:
    WithEachKernel()
        : Saved(MinMax16Proc) {}
    ~WithEachKernel() { MinMax16Proc = Saved; }
    // Each kernel is installed in MinMax16Proc before the body runs, so MinMaxMono calls inside
    // the body go through it; the destructor restores the one in place before.
    template <class Body> void Run(Body body) {
        for (const NamedKernel& k : AllKernels()) {
            SCOPED_TRACE(k.Name);
            MinMax16Proc = k.Kernel;
            body();
        }
    }

private:
    MinMaxKernel Saved;
};

/// Samples at an address that is 2-byte aligned but `offset` samples away from a 64-byte
/// boundary, so vector loads see every misalignment.
class OffsetBuffer {
public:
    OffsetBuffer(int32_t count, int32_t offset)
        : Storage(count + 64) {
        const auto base = reinterpret_cast<uintptr_t>(Storage.data());
        // This counts the samples to the next 64-byte boundary. A base 10 bytes past one gives (64
        // - 10) % 64 = 54 bytes, which is 27 samples; an aligned base gives 0 rather than 32.
        const int32_t skip = static_cast<int32_t>((64 - base % 64) % 64 / 2);
        Data = Storage.data() + skip + offset;
    }
    int16_t* Data;

private:
    std::vector<int16_t> Storage;
};

TEST(MinMaxMono, ExtremeAtEveryPosition) {
    WithEachKernel kernels;
    kernels.Run([] {
        // Lengths 0 to 130 cover every remainder of the 16- and 32-sample steps, and a tail after
        // several full steps.
        for (int32_t count = 0; count <= 130; ++count)
            for (int32_t pos = 0; pos < count; ++pos)
                for (int16_t extreme : {int16_t(-32768), int16_t(-5), int16_t(7), int16_t(32767)}) {
                    std::vector<int16_t> data(count);
                    for (int32_t i = 0; i < count; ++i)
                        data[i] = static_cast<int16_t>((i * 37) % 41 - 20);
                    data[pos] = extreme;
                    Range got;
                    MinMaxMono(data.data(), count, got.Min, got.Max);
                    ASSERT_EQ(got, ModelScan(data.data(), count))
                        << "count " << count << " position " << pos << " extreme " << extreme;
                }
    });
}

TEST(MinMaxMono, EmptyAndAllNegativeKeepStartValues) {
    // Starting from {1, 1} shows the routine overwrites both outputs even when nothing is scanned.
    Range got{1, 1};
    MinMaxMono(nullptr, 0, got.Min, got.Max);
    EXPECT_EQ(got, (Range{32767, 0}));
    std::vector<int16_t> negative(100, -100);
    MinMaxMono(negative.data(), 100, got.Min, got.Max);
    // The maximum stays 0 because no sample exceeds its start value of 0.
    EXPECT_EQ(got, (Range{-100, 0}));
    std::vector<int16_t> positive(100, 100);
    MinMaxMono(positive.data(), 100, got.Min, got.Max);
    EXPECT_EQ(got, (Range{100, 100}));
}

TEST(MinMaxMono, LastOfThirtyThreeIsFound) {
    // 33 samples is one full 32-sample step plus one, so the extreme sits in the tail after every
    // kernel's vector loop.
    std::vector<int16_t> data(33, 3);
    data[32] = -12345;
    WithEachKernel kernels;
    kernels.Run([&] {
        Range got;
        MinMaxMono(data.data(), 33, got.Min, got.Max);
        EXPECT_EQ(got, (Range{-12345, 3}));
    });
}

TEST(MinMaxMono, RandomUnalignedData) {
    WithEachKernel kernels;
    kernels.Run([] {
        for (int32_t offset = 0; offset < 32; ++offset)
            for (int32_t count : {31, 32, 33, 47, 64, 100, 512, 1000, 4096}) {
                OffsetBuffer buffer(count, offset);
                // The seed comes from count and offset, so each case gets its own data.
                const auto random = UniformNoise(count, count * 100 + offset);
                std::copy(random.begin(), random.end(), buffer.Data);
                Range got;
                MinMaxMono(buffer.Data, count, got.Min, got.Max);
                ASSERT_EQ(got, ModelScan(buffer.Data, count))
                    << "count " << count << " offset " << offset;
            }
    });
}

TEST(MinMaxStereo, ExtremeAtEveryPosition) {
    // Counts are even, so every frame has both channels.
    for (int32_t count = 0; count <= 130; count += 2)
        for (int32_t pos = 0; pos < count; ++pos)
            for (int16_t extreme : {int16_t(-32768), int16_t(-5), int16_t(7), int16_t(32767)}) {
                std::vector<int16_t> data(count);
                for (int32_t i = 0; i < count; ++i)
                    data[i] = static_cast<int16_t>((i * 29) % 37 - 18);
                data[pos] = extreme;
                Range left;
                Range right;
                MinMaxStereo(data.data(), count, left.Min, left.Max, right.Min, right.Max);
                ASSERT_EQ(left, ModelScan(data.data(), count, 2))
                    << "count " << count << " position " << pos << " extreme " << extreme;
                // The right channel starts at the second sample, and count - 1 with stride 2
                // visits exactly the odd positions.
                ASSERT_EQ(right, ModelScan(data.data() + 1, count - 1, 2))
                    << "count " << count << " position " << pos << " extreme " << extreme;
            }
}

TEST(MinMaxStereo, RandomUnalignedData) {
    for (int32_t offset = 0; offset < 32; ++offset)
        for (int32_t count : {30, 32, 34, 64, 66, 98, 1024, 2000}) {
            OffsetBuffer buffer(count, offset);
            const auto random = UniformNoise(count, count * 7 + offset);
            std::copy(random.begin(), random.end(), buffer.Data);
            Range left;
            Range right;
            MinMaxStereo(buffer.Data, count, left.Min, left.Max, right.Min, right.Max);
            ASSERT_EQ(left, ModelScan(buffer.Data, count, 2)) << count << " at " << offset;
            ASSERT_EQ(right, ModelScan(buffer.Data + 1, count - 1, 2)) << count << " at " << offset;
        }
}

TEST(MinMaxStereo, ProcessorsWithoutSSE2GetTheSameRanges) {
    const bool hasSSE2 = CpuHasSSE2;
    for (int32_t count : {32, 34, 48, 62, 1024, 2046}) {
        const auto data = UniformNoise(count, count * 3);
        for (const bool sse2 : {true, false}) {
            // Forcing CpuHasSSE2 off, and never on for a processor without it, makes MinMaxStereo
            // take its other path.
            CpuHasSSE2 = sse2 && hasSSE2;
            Range left;
            Range right;
            MinMaxStereo(data.data(), count, left.Min, left.Max, right.Min, right.Max);
            EXPECT_EQ(left, ModelScan(data.data(), count, 2)) << count << " SSE2 " << sse2;
            EXPECT_EQ(right, ModelScan(data.data() + 1, count - 1, 2)) << count << " SSE2 " << sse2;
        }
    }
    CpuHasSSE2 = hasSSE2;
}

TEST(MinMaxStereo, ChannelsStayApartForEveryLength) {
    for (int32_t frames = 1; frames <= 512; ++frames) {
        std::vector<int16_t> data(2 * frames);
        for (int32_t f = 0; f < frames; ++f) {
            // Left is always 1000 and right always -2000, so any sample read into the wrong
            // channel changes a range.
            data[2 * f] = 1000;
            data[2 * f + 1] = -2000;
        }
        Range left;
        Range right;
        MinMaxStereo(data.data(), 2 * frames, left.Min, left.Max, right.Min, right.Max);
        ASSERT_EQ(left, (Range{1000, 1000})) << frames;
        // The right maximum stays at its start value 0 since every right sample is negative.
        ASSERT_EQ(right, (Range{-2000, 0})) << frames;
    }
}

TEST(MinMaxKernels, EveryVariantMatchesTheModelBitForBit) {
    // Counts are multiples of 32, so every kernel covers all samples and must match the model
    // exactly.
    for (int32_t count = 32; count <= 32 * 40; count += 32)
        for (int32_t offset : {0, 1, 3, 7}) {
            OffsetBuffer buffer(count, offset);
            const auto random = UniformNoise(count, count + offset);
            std::copy(random.begin(), random.end(), buffer.Data);
            const Range expected = ModelScan(buffer.Data, count);
            for (const NamedKernel& k : AllKernels()) {
                // Kernels called directly must also set the outputs from the start values,
                // ignoring the {1, 1} they held.
                Range got{1, 1};
                k.Kernel(buffer.Data, count, got.Min, got.Max);
                ASSERT_EQ(got, expected) << k.Name << " count " << count << " offset " << offset;
            }
        }
}

TEST(MinMaxKernels, ExtremeInEveryLane) {
    for (const NamedKernel& k : AllKernels())
        for (int32_t pos = 0; pos < 64; ++pos) {
            std::vector<int16_t> data(64, 1);
            data[pos] = -32768;
            // The maximum is placed mirrored to the minimum, so both move through all 64 lanes
            // without ever sharing one.
            data[63 - pos] = 32767;
            Range got;
            k.Kernel(data.data(), 64, got.Min, got.Max);
            ASSERT_EQ(got, (Range{-32768, 32767})) << k.Name << " position " << pos;
        }
}

TEST(MinMaxKernels, ScanOnlyWholeSteps) {
    // 47 samples: every kernel scans 32; 48 samples: the 16-wide kernels scan all of them, the
    // 32-wide one still 32. An extreme beyond the last whole step must not be seen.
    for (const NamedKernel& k : AllKernels()) {
        std::vector<int16_t> data(47, 5);
        data[46] = -999;
        Range got;
        k.Kernel(data.data(), 47, got.Min, got.Max);
        EXPECT_EQ(got, (Range{5, 5})) << k.Name;
        // The 48th sample completes a third 16-sample step, which brings -999 into range for the
        // 16-wide kernels only.
        data.push_back(5);
        k.Kernel(data.data(), 48, got.Min, got.Max);
        EXPECT_EQ(got.Min, k.Width == 16 ? -999 : 5) << k.Name;
    }
}

} // namespace
