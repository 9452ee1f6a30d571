/*
 * Runs a render thread, started at construction, that takes one period of bytes from the ring,
 * writes it to the output and reports the bytes heard back to the ring. When the ring yields
 * nothing, the thread drains the output and finishes the ring with DS_OK; a failed write finishes
 * it with that error instead. The destructor raises Stopping and interrupts the output before
 * joining, so a blocked Write or Drain returns.
 */
#include "SoundRenderer.h"

#include "DirectSoundTypes.h"

#include <vector>

SoundRenderer::SoundRenderer(SoundRing& ring, std::unique_ptr<ISoundOutput> output,
                             uint32_t blockAlign)
    : Ring(ring)
    , Output(std::move(output))
    , BlockAlign(blockAlign)
    , Thread([this] { Run(); }) {}

SoundRenderer::~SoundRenderer() {
    Stopping = true;
    Output->Interrupt();
    Thread.join();
}

void SoundRenderer::Refresh() {
    if (!Stopping)
        Ring.Hear(Output->FramesHeard() * BlockAlign);
}

void SoundRenderer::Run() {
    Play();
    Output->Done();
}

void SoundRenderer::Play() {
    std::vector<uint8_t> period(static_cast<size_t>(Output->PeriodFrames()) * BlockAlign);
    while (!Stopping) {
        const uint32_t bytes = Ring.Take(period.data(), static_cast<uint32_t>(period.size()));
        if (bytes == 0) {
            Output->Drain([this](uint64_t frames) { Ring.Hear(frames * BlockAlign); });
            Ring.Hear(Output->FramesHeard() * BlockAlign);
            // A stop forced by the destructor is not reported to the ring as a normal finish.
            if (!Stopping)
                Ring.Finish(DS_OK);
            return;
        }
        const int32_t result = Output->Write(period.data(), bytes / BlockAlign);
        if (result != DS_OK) {
            Ring.Finish(result);
            return;
        }
        if (!Stopping)
            Ring.Hear(Output->FramesHeard() * BlockAlign);
    }
}
