/*
 * Double-buffers 16-bit samples: Commit advances the fill position, and a full buffer is swapped
 * with the hand-off buffer, then written and fed either on the spot or as one asynchronous call.
 * Finish waits for that call and writes whatever part of the fill buffer remains.
 */
#include "TBlockHandOff.h"

#include "AsyncLocalCall.h"
#include "TFilter.h"
#include "TSampleFileStream.h"

TBlockHandOff::TBlockHandOff(int32_t channels, TSampleFileStream& stream, TFilter& builder,
                             int32_t blockFrames, int32_t processors)
    : Stream(stream)
    , Builder(builder)
    , WritesHere(processors <= 1)
    , Fill(size_t(channels) * size_t(blockFrames))
    , Handed(size_t(channels) * size_t(blockFrames)) {}

TBlockHandOff::~TBlockHandOff() = default;

void TBlockHandOff::Commit(int64_t samples) {
    // Only an exact fill triggers a hand-off, so a caller must never commit more than Room()
    // holds.
    FillPosition += samples;
    if (FillPosition == int64_t(Fill.size()))
        HandOff();
}

void TBlockHandOff::HandOff() {
    // Waiting here before the swap keeps `Handed` from being reused while the pool still reads it.
    if (Call)
        Call->Sync(); // the hand-off buffer is free again; raises what the last block raised
    // The whole fill buffer becomes the hand-off buffer; exchanging them copies nothing.
    Fill.swap(Handed);
    FillPosition = 0;
    if (WritesHere)
        writeblock();
    else
        Call = AsyncLocalCall([this] { writeblock(); });
}

void TBlockHandOff::writeblock() {
    // Write takes bytes, two per sample, while Feed takes the count of samples.
    Stream.Write(Handed.data(), int64_t(Handed.size()) * 2);
    Builder.Feed(Handed.data(), int64_t(Handed.size()));
}

void TBlockHandOff::Finish() {
    if (Call) {
        const std::shared_ptr<IAsyncCall> last = std::move(Call);
        last->Sync();
    }
    Stream.Write(Fill.data(), FillPosition * 2);
    Stream.Close();
    Builder.Feed(Fill.data(), FillPosition);
    FillPosition = 0;
}
