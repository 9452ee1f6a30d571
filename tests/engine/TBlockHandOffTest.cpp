/*
 * Checks that samples committed into a TBlockHandOff reach both a TSampleFileStream file and a
 * TFilter peak builder in their order, and that a write error surfaces in the thread that commits.
 * The checks cover different processor counts, channel counts, block sizes and piece sizes.
 * PassThrough drives the hand-off the way a producer does: it asks for Room, fills part of it,
 * commits that count, repeats, and then calls Finish. The file is compared with the input and the
 * index with BuilderIndex of the input, so a block that is dropped, doubled or reordered shows in
 * either.
 */
#include "TBlockHandOff.h"

#include "Exceptions.h"
#include "OpenedFile.h"
#include "SampleEditFixture.h"
#include "TFilter.h"
#include "TSampleFileStream.h"

#include <gtest/gtest.h>

namespace {

/// Pushes `samples` through a hand-off of `blockFrames` blocks in pieces of `piece` frames, on
/// `processors` processors; returns the file's samples and the builder's index.
std::pair<std::vector<int16_t>, Tindexdata> PassThrough(const std::vector<int16_t>& samples,
                                                        int32_t channels, int64_t piece,
                                                        int32_t blockFrames, int32_t processors) {
    TempDir dir;
    const std::string path = dir.File("out.raw");
    const OpenedFile file(path);
    TSampleFileStream stream(file.Descriptor(), path, 0);
    TFilter builder(channels);
    {
        // The hand-off lives in an inner scope so that it is gone before the builder's index and
        // the file are read.
        TBlockHandOff output(channels, stream, builder, blockFrames, processors);
        for (size_t done = 0; done < samples.size();) {
            const std::span<int16_t> room = output.Room();
            // Each step copies the least of the free room, the samples left and one piece. With 3
            // channels and pieces of 1000 frames that is 3000 samples, while a fresh block offers
            // 3*16384 = 49152.
            const size_t count =
                std::min({room.size(), samples.size() - done, size_t(piece * channels)});
            std::copy_n(samples.begin() + ptrdiff_t(done), count, room.begin());
            // Commit takes a count of samples, not frames, matching the size of Room.
            output.Commit(int64_t(count));
            done += count;
        }
        output.Finish();
    }
    Tindexdata index;
    builder.GetIndexData(index);
    return {ToSamples(ReadWholeFile(path)), index};
}

} // namespace

TEST(TBlockHandOff, BlocksReachTheFileAndTheBuilderInOrder) {
    for (const int32_t processors : {1, 8})
        for (const int32_t channels : {1, 2, 3})
            for (const int64_t frames : {1, 16383, 16384, 16385, 3 * 16384, 50000})
                for (const int64_t piece : {1000, 16384}) {
                    const std::vector<int16_t> samples = TestSignal(frames, channels, 3);
                    const auto [written, index] = PassThrough(
                        samples, channels, piece, TBlockHandOff::BlockFrames, processors);
                    EXPECT_EQ(written, samples)
                        << processors << " " << channels << " " << frames << " " << piece;
                    EXPECT_EQ(index, BuilderIndex(samples, channels));
                }
}

TEST(TBlockHandOff, BlocksOfAnotherSizeReachTheFileAndTheBuilderInOrder) {
    // Blocks of 700 frames: not a whole number of peak blocks, nor of the pieces.
    for (const int32_t processors : {1, 8})
        for (const int64_t frames : {699, 700, 701, 5000}) {
            const std::vector<int16_t> samples = TestSignal(frames, 2, 5);
            const auto [written, index] = PassThrough(samples, 2, 300, 700, processors);
            EXPECT_EQ(written, samples) << processors << " " << frames;
            EXPECT_EQ(index, BuilderIndex(samples, 2));
        }
}

TEST(TBlockHandOff, RoomIsTheRestOfABlockOfSixteenThousandFrames) {
    TempDir dir;
    const OpenedFile file(dir.File("out.raw"));
    TSampleFileStream stream(file.Descriptor(), file.Path(), 0);
    TFilter builder(3);
    TBlockHandOff output(3, stream, builder);
    // Room is the free part of the current block, in samples: 16384 frames of 3 channels give
    // 49152, and each commit shrinks it by its count.
    EXPECT_EQ(output.Room().size(), 3u * 16384u);
    output.Commit(30);
    EXPECT_EQ(output.Room().size(), 3u * 16384u - 30u);
    output.Commit(int64_t(output.Room().size()));
    EXPECT_EQ(output.Room().size(), 3u * 16384u); // handed off: a whole block again
    output.Finish();
}

TEST(TBlockHandOff, AWriteErrorOnThePoolIsRaisedInTheWorker) {
    // Every write to /dev/full fails with no space left on the device, so the first block that
    // reaches the stream raises.
    const OpenedFile full("/dev/full", O_WRONLY);
    TSampleFileStream stream(full.Descriptor(), full.Path(), 0);
    TFilter builder(1);
    TBlockHandOff output(1, stream, builder, TBlockHandOff::BlockFrames, 2);
    output.Commit(16384); // the first block fails on the pool
    try {
        output.Commit(16384); // … and its error comes back here
        // Finish is reached only if the second commit did not raise, and Finish must then raise
        // the stored error.
        output.Finish();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), TSampleFileStream::NoSpaceText);
    }
}

TEST(TBlockHandOff, OnOneProcessorTheBlockIsWrittenByTheCommitThatFillsIt) {
    const OpenedFile full("/dev/full", O_WRONLY);
    TSampleFileStream stream(full.Descriptor(), full.Path(), 0);
    TFilter builder(1);
    TBlockHandOff output(1, stream, builder, TBlockHandOff::BlockFrames, 1);
    // This is one frame short of a block, so nothing is written yet.
    output.Commit(16383);
    try {
        output.Commit(1); // written here, not on the pool: its error comes at once
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), TSampleFileStream::NoSpaceText);
    }
}
