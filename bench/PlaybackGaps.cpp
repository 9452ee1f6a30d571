// Plays a file through the streaming player on the configured sound device, and counts the gaps
// in a recording of what a device played. playback_gaps.sh runs both beside aplay at the same
// device buffer, through the same sound server, in the same run.
//   PlaybackGaps play <samples.raw> <rate> <channels>
//   PlaybackGaps gaps <samples.raw> <recording.raw> <rate> <channels>
// The files hold headerless 16-bit samples. "gaps" prints one line: the silent stretches inside
// the played range, their total length, frames missing and frames repeated (each found by
// where the recording goes on in the range after a stretch that differs), and whether the
// recording held the range exactly.
#include "BenchDocument.h"
#include "MainThreadDispatcher.h"
#include "TDataFile.h"
#include "TLargeFile.h"
#include "TPlayer.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int Play(const std::string& path, int rate, int channels) {
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    auto table = std::make_shared<TLargeFile>("gaps", channels, rate);
    table->Add({bytes, TChunk::FileBacked, TDataFile::Open(path), 0});
    table->UpdateSize();
    BenchDocument document(table);
    const auto align = uint16_t(2 * channels);
    const WAVEFORMATEX format{
        WAVE_FORMAT_PCM, uint16_t(channels), uint32_t(rate), uint32_t(rate) * align, align, 16, 0};
    TPlayer player;
    player.Prepare(document, 0, uint32_t(bytes), format, false);
    player.Play();
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::seconds(10 + bytes / (int64_t(rate) * align));
    while (player.IsPlaying() && std::chrono::steady_clock::now() < giveUp)
        if (!MainThreadDispatcher::CheckSynchronize())
            MainThreadDispatcher::SyncEvent().Wait(5);
    if (player.IsPlaying()) {
        std::fprintf(stderr, "playback did not end\n");
        return 1;
    }
    return 0;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

/// Frames of a reference and of a recording, compared by whole frames.
class Comparison {
public:
    Comparison(std::vector<int16_t> reference, std::vector<int16_t> recording, int channels)
        : Reference(std::move(reference))
        , Recording(std::move(recording))
        , Channels(channels) {}

    int64_t ReferenceFrames() const { return int64_t(Reference.size()) / Channels; }
    int64_t RecordedFrames() const { return int64_t(Recording.size()) / Channels; }

    /// Whether `count` frames agree from reference frame `f` and recorded frame `r` on.
    bool Agree(int64_t f, int64_t r, int64_t count) const {
        if (f < 0 || r < 0 || f + count > ReferenceFrames() || r + count > RecordedFrames())
            return false;
        return std::equal(Reference.begin() + f * Channels,
                          Reference.begin() + (f + count) * Channels,
                          Recording.begin() + r * Channels);
    }

    bool Silent(int64_t r) const {
        return std::all_of(Recording.begin() + r * Channels, Recording.begin() + (r + 1) * Channels,
                           [](int16_t v) { return v == 0; });
    }

    /// The reference frame within `reach` of `f` that the recording at `r` goes on with; -1 if
    /// none.
    int64_t Resume(int64_t f, int64_t r, int64_t reach) const {
        for (int64_t d = 0; d <= reach; ++d) {
            if (Agree(f + d, r, Window))
                return f + d;
            if (d > 0 && Agree(f - d, r, Window))
                return f - d;
        }
        return -1;
    }

    static constexpr int64_t Window = 64;

private:
    const std::vector<int16_t> Reference;
    const std::vector<int16_t> Recording;
    const int Channels;
};

int Gaps(const std::string& referencePath, const std::string& recordingPath, int rate,
         int channels) {
    const Comparison c(ReadSamples(referencePath), ReadSamples(recordingPath), channels);
    int64_t r = 0;
    while (r < c.RecordedFrames() && !c.Agree(0, r, Comparison::Window))
        ++r;
    if (r == c.RecordedFrames()) {
        std::printf("start=missing\n");
        return 1;
    }
    int64_t f = 0;
    int64_t gaps = 0, silentFrames = 0, missing = 0, repeated = 0, garbled = 0;
    while (f < c.ReferenceFrames() && r < c.RecordedFrames()) {
        if (c.Agree(f, r, 1)) {
            ++f;
            ++r;
            continue;
        }
        int64_t silence = 0;
        while (r + silence < c.RecordedFrames() && c.Silent(r + silence))
            ++silence;
        if (silence > 0) {
            ++gaps;
            silentFrames += silence;
            r += silence;
        }
        const int64_t resumed = c.Resume(f, r, rate);
        if (resumed < 0) {
            // Neither silence nor the range within a second of where it was: the rest is lost.
            garbled = 1;
            break;
        }
        (resumed > f ? missing : repeated) += std::abs(resumed - f);
        f = resumed;
    }
    missing += c.ReferenceFrames() - f;
    const bool exact = gaps == 0 && missing == 0 && repeated == 0 && garbled == 0;
    std::printf("gaps=%lld silent_ms=%lld missing=%lld repeated=%lld garbled=%lld exact=%s\n",
                static_cast<long long>(gaps), static_cast<long long>(silentFrames * 1000 / rate),
                static_cast<long long>(missing), static_cast<long long>(repeated),
                static_cast<long long>(garbled), exact ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "play") {
        QCoreApplication app(argc, argv);
        MainThreadDispatcher::SetMainThread();
        return Play(args[1], std::stoi(args[2]), std::stoi(args[3]));
    }
    if (args.size() == 5 && args[0] == "gaps")
        return Gaps(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
    std::fprintf(stderr, "usage: PlaybackGaps play <samples.raw> <rate> <channels>\n"
                         "       PlaybackGaps gaps <samples.raw> <recording.raw> <rate> "
                         "<channels>\n");
    return 2;
}
