#include "AlsaSoundOutput.h"

#include "DirectSoundTypes.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

// A sound server without real-time priority (in a virtual machine, a container, on a busy
// machine) can be late by a tenth of a second and more: a quarter of a second rides that out, and
// the three quarters left of the sound ring's second still cover a main thread that is half a
// second late with its refills. Periods of 25 ms keep the device nearly full and the frames heard
// fresh.
constexpr unsigned BufferMicroseconds = 250000;
constexpr unsigned PeriodMicroseconds = 25000;
// A guard only: the device's descriptors or the wake-up descriptor end every wait before it.
constexpr int WaitMilliseconds = 200;
constexpr auto DrainStep = std::chrono::milliseconds(2);
constexpr auto DrainGrace = std::chrono::milliseconds(250);

/// Interleaved samples of the format at its rate (resampled by ALSA where the device needs it),
/// in a buffer of about BufferMicroseconds with periods of about PeriodMicroseconds. Returns
/// ALSA's error or 0.
int SetHardware(snd_pcm_t* pcm, const WAVEFORMATEX& format) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    const snd_pcm_format_t sampleFormat =
        format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    unsigned bufferTime = BufferMicroseconds;
    unsigned periodTime = PeriodMicroseconds;
    int error = 0;
    if ((error = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (error = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
        (error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (error = snd_pcm_hw_params_set_format(pcm, hw, sampleFormat)) < 0 ||
        (error = snd_pcm_hw_params_set_channels(pcm, hw, format.nChannels)) < 0 ||
        (error = snd_pcm_hw_params_set_rate(pcm, hw, format.nSamplesPerSec, 0)) < 0 ||
        (error = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr)) < 0 ||
        (error = snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr)) < 0)
        return error;
    return snd_pcm_hw_params(pcm, hw);
}

/// Starts the device once its buffer is full (whole periods) and wakes a writer for a period.
int SetSoftware(snd_pcm_t* pcm, snd_pcm_uframes_t buffer, snd_pcm_uframes_t period) {
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    int error = 0;
    if ((error = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
        (error = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer / period * period)) < 0 ||
        (error = snd_pcm_sw_params_set_avail_min(pcm, sw, period)) < 0)
        return error;
    return snd_pcm_sw_params(pcm, sw);
}

} // namespace

int32_t AlsaSoundOutput::Open(const std::string& device, const WAVEFORMATEX& format,
                              std::unique_ptr<ISoundOutput>& output, std::string* reason) {
    snd_pcm_t* pcm = nullptr;
    if (const int error =
            snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        if (reason)
            *reason = "No sound output: ALSA could not open device \"" + device + "\" (" +
                      snd_strerror(error) + ")";
        return DSERR_NODRIVER;
    }
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    int error = SetHardware(pcm, format);
    if (error >= 0)
        error = snd_pcm_get_params(pcm, &buffer, &period);
    if (error >= 0 && period > 0)
        error = SetSoftware(pcm, buffer, period);
    if (error < 0 || period == 0) {
        snd_pcm_close(pcm);
        if (reason)
            *reason = "No sound output: ALSA device \"" + device + "\" cannot play " +
                      std::to_string(format.nSamplesPerSec) + " Hz, " +
                      std::to_string(format.nChannels) + " channels, " +
                      std::to_string(format.wBitsPerSample) + "-bit (" +
                      (error < 0 ? snd_strerror(error) : "no period size") + ")";
        return DSERR_BADFORMAT;
    }
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        snd_pcm_close(pcm);
        return DSERR_OUTOFMEMORY;
    }
    output.reset(new AlsaSoundOutput(pcm, wakeFd, format, static_cast<uint32_t>(buffer),
                                     static_cast<uint32_t>(period)));
    return DS_OK;
}

AlsaSoundOutput::AlsaSoundOutput(snd_pcm_t* pcm, int wakeFd, const WAVEFORMATEX& format,
                                 uint32_t buffer, uint32_t period)
    : Pcm(pcm)
    , WakeFd(wakeFd)
    , Rate(format.nSamplesPerSec)
    , BlockAlign(format.nBlockAlign)
    , Buffer(buffer)
    , Period(period)
    , Started(std::chrono::steady_clock::now()) {}

AlsaSoundOutput::~AlsaSoundOutput() {
    snd_pcm_drop(Pcm);
    snd_pcm_close(Pcm);
    close(WakeFd);
}

bool AlsaSoundOutput::Recover(int error) {
    if (error == -EPIPE || error == -ESTRPIPE)
        ++Xruns;
    return snd_pcm_recover(Pcm, error, 1) >= 0;
}

void AlsaSoundOutput::WaitWritable() {
    std::vector<pollfd> descriptors;
    {
        std::lock_guard guard(PcmLock);
        const int count = snd_pcm_poll_descriptors_count(Pcm);
        descriptors.resize(static_cast<size_t>(std::max(count, 0)));
        snd_pcm_poll_descriptors(Pcm, descriptors.data(), static_cast<unsigned>(count));
    }
    if (descriptors.empty()) {
        PauseFor(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        return;
    }
    descriptors.push_back(pollfd{WakeFd, POLLIN, 0});
    if (poll(descriptors.data(), descriptors.size(), WaitMilliseconds) <= 0)
        return;
    std::lock_guard guard(PcmLock);
    unsigned short events = 0;
    snd_pcm_poll_descriptors_revents(Pcm, descriptors.data(),
                                     static_cast<unsigned>(descriptors.size() - 1), &events);
}

bool AlsaSoundOutput::PauseFor(std::chrono::steady_clock::time_point until) {
    std::unique_lock guard(WaitLock);
    return !Woken.wait_until(guard, until, [this] { return Interrupted.load(); });
}

uint64_t AlsaSoundOutput::FramesWritten() {
    std::lock_guard guard(PcmLock);
    return Written;
}

void AlsaSoundOutput::Pace() {
    // A device without a clock hears every write at once: hold its frames heard to real time
    // (after a buffer's head start). A device with a clock is never held here: its sound server
    // may take frames ahead of real time, and holding them back would leave its buffer short.
    const uint64_t heard = FramesHeard();
    if (heard <= Buffer)
        return;
    const auto due = Started + std::chrono::nanoseconds((heard - Buffer) * 1000000000ULL / Rate);
    if (due > std::chrono::steady_clock::now())
        PauseFor(due);
}

int32_t AlsaSoundOutput::Write(const uint8_t* data, uint32_t frames) {
    while (frames > 0 && !Interrupted) {
        std::unique_lock guard(PcmLock);
        const snd_pcm_sframes_t done = snd_pcm_writei(Pcm, data, frames);
        if (done == -EAGAIN) {
            guard.unlock();
            WaitWritable();
            continue;
        }
        if (done < 0) {
            // Everything written before an underrun has been played out.
            Heard = Written;
            if (!Recover(static_cast<int>(done)))
                return DSERR_BUFFERLOST;
            continue;
        }
        data += static_cast<size_t>(done) * BlockAlign;
        frames -= static_cast<uint32_t>(done);
        Written += static_cast<uint64_t>(done);
    }
    Pace();
    return DS_OK;
}

uint64_t AlsaSoundOutput::FramesHeard() {
    std::lock_guard guard(PcmLock);
    // After an underrun everything written has been played out, whatever delay is reported.
    if (snd_pcm_state(Pcm) == SND_PCM_STATE_XRUN) {
        Heard = Written;
        return Heard;
    }
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(Pcm, &delay) < 0)
        return Heard;
    const uint64_t queued = std::clamp<uint64_t>(delay < 0 ? 0 : delay, 0, Written);
    Heard = std::max(Heard, Written - queued);
    return Heard;
}

void AlsaSoundOutput::Drain(const std::function<void(uint64_t)>& heard) {
    {
        // A play shorter than the device's start threshold has not started yet.
        std::lock_guard guard(PcmLock);
        if (snd_pcm_state(Pcm) == SND_PCM_STATE_PREPARED)
            snd_pcm_start(Pcm);
    }
    const uint64_t written = FramesWritten();
    const uint64_t queued = written - std::min(written, FramesHeard());
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(queued * 1000000 / Rate) + DrainGrace;
    // A sound server's sink keeps its own few milliseconds of latency in the delay even once it
    // has played everything, so the delay need not come down to 0: wait until a period is left.
    for (uint64_t now = FramesHeard();
         !Interrupted && now + Period < written && std::chrono::steady_clock::now() < giveUp;
         now = FramesHeard()) {
        heard(now);
        PauseFor(std::chrono::steady_clock::now() + DrainStep);
    }
    if (Interrupted || FramesHeard() + Period < written)
        return;
    // The device itself plays out the rest, which takes that period and its latency.
    std::lock_guard guard(PcmLock);
    if (snd_pcm_nonblock(Pcm, 0) == 0 && snd_pcm_drain(Pcm) == 0)
        Heard = Written;
}

void AlsaSoundOutput::Interrupt() {
    {
        std::lock_guard guard(WaitLock);
        Interrupted = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(WakeFd, &one, sizeof one);
    Woken.notify_all();
}
