/*
 * Plays audio into nothing at real-time pace. Each write sleeps on the one shared SoundClock until
 * the moment its last frame would be heard. Only then does it count those frames as heard and,
 * while a capture is on, append their bytes to one process-wide buffer that every null output
 * shares. Frame times are measured from the clock reading taken at construction, so a frame's time
 * follows from its index alone. Each output attaches to the clock when made and detaches in Done
 * or the destructor; Interrupt wakes any sleeper.
 */
#include "NullSoundOutput.h"

#include <mutex>

namespace {

struct CaptureState {
    std::mutex lock;
    bool on = false;
    std::vector<uint8_t> bytes;
};

CaptureState& Capture() {
    static CaptureState state;
    return state;
}

void Record(const uint8_t* data, size_t bytes) {
    CaptureState& capture = Capture();
    std::lock_guard guard(capture.lock);
    if (capture.on)
        capture.bytes.insert(capture.bytes.end(), data, data + bytes);
}

} // namespace

NullSoundOutput::NullSoundOutput(const WAVEFORMATEX& format)
    : Rate(format.nSamplesPerSec)
    , BlockAlign(format.nBlockAlign)
    , Start(Clock().Now()) {
    Clock().Attach();
}

NullSoundOutput::~NullSoundOutput() {
    Done();
}

void NullSoundOutput::Done() {
    // The exchange detaches only once, though both Done and the destructor reach this line.
    if (Attached.exchange(false))
        Clock().Detach();
}

SoundClock& NullSoundOutput::Clock() {
    static SoundClock clock;
    return clock;
}

void NullSoundOutput::BeginCapture() {
    CaptureState& capture = Capture();
    std::lock_guard guard(capture.lock);
    capture.on = true;
    capture.bytes.clear();
}

void NullSoundOutput::EndCapture() {
    CaptureState& capture = Capture();
    std::lock_guard guard(capture.lock);
    capture.on = false;
}

std::vector<uint8_t> NullSoundOutput::Captured() {
    CaptureState& capture = Capture();
    std::lock_guard guard(capture.lock);
    return capture.bytes;
}

uint32_t NullSoundOutput::PeriodFrames() const {
    // 10 ms, so that a manual clock stepped in 10 ms hears whole writes.
    return Rate >= 100 ? Rate / 100 : 1;
}

// Whole seconds and the remainder are scaled apart so the nanosecond product does not overflow,
// and the remainder rounds up: at 44100 Hz, frame 1 falls at 22676 ns rather than 22675.
int64_t NullSoundOutput::TimeOfFrame(uint64_t frame) const {
    const uint64_t whole = frame / Rate;
    const uint64_t rest = frame % Rate;
    return Start +
           static_cast<int64_t>(whole * 1000000000ULL + (rest * 1000000000ULL + Rate - 1) / Rate);
}

int32_t NullSoundOutput::Write(const uint8_t* data, uint32_t frames) {
    const uint64_t end = Heard + frames;
    if (!Clock().SleepUntil(TimeOfFrame(end), Interrupted))
        return 0;
    Record(data, static_cast<size_t>(frames) * BlockAlign);
    Heard = end;
    return 0;
}

uint64_t NullSoundOutput::FramesHeard() {
    return Heard;
}

void NullSoundOutput::Drain(const std::function<void(uint64_t)>&) {
    // Every frame written has been heard when its write returned.
}

void NullSoundOutput::Interrupt() {
    Interrupted = true;
    Clock().WakeAll();
}
