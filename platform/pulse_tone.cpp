// The tone player: a thread that plays queued tones in order, each a sine for its full
// duration, on PulseAudio through the asynchronous API (a pa_mainloop run on the thread).
// Every wait has a short deadline, so a missing or silent server costs only silence.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tone_player.h"

namespace {
constexpr int SampleRate = 44100;
constexpr int ConnectDeadlineMs = 1500;  // a server that never answers is given up after this
constexpr int DrainSlackMs = 1000;       // beyond the tone's own duration
constexpr int StopGraceMs = 250;         // for a connection still being made at the stop
constexpr long long kNever = std::numeric_limits<long long>::max();

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The player's state is never destroyed: a program may exit while the thread still
// waits on a tone, and static destructors must not pull the mutex from under it.
struct PlayerState {
    std::mutex mutex;
    std::condition_variable toneQueued;
    std::deque<ToneEvent> pending;
    bool stopping = false;
    // Set by the stop: a connection still being made is given up shortly after
    // (a server that answers at all answers within it), so a server that accepts
    // and never answers does not hold up the program's exit.
    std::atomic<long long> abandonConnectingAt{kNever};
    std::thread thread;
};
PlayerState& player = *new PlayerState;

void QueueTone(const ToneEvent& tone) {
    {
        std::lock_guard<std::mutex> lock(player.mutex);
        player.pending.push_back(tone);
    }
    player.toneQueued.notify_all();
}

// One connection to the server with its stream, driven by a mainloop of this thread.
class PulseConnection {
  public:
    ~PulseConnection() {
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_mainloop_free(loop);
    }

    // Connects and opens a mono 16-bit stream; false when the server is absent or silent.
    bool Open() {
        loop = pa_mainloop_new();
        if (!loop) return false;
        context = pa_context_new(pa_mainloop_get_api(loop), "Catoptrix");
        if (!context) return false;
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        const bool connected = RunUntil(
            [this] {
                const pa_context_state_t state = pa_context_get_state(context);
                return !PA_CONTEXT_IS_GOOD(state) || state == PA_CONTEXT_READY;
            },
            ConnectDeadlineMs, true);
        if (!connected || pa_context_get_state(context) != PA_CONTEXT_READY) return false;

        const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, SampleRate, 1};
        stream = pa_stream_new(context, "tone", &sampleFormat, nullptr);
        if (!stream) return false;
        // A short target buffer: the server then plays a tone as it arrives
        // instead of mixing it into audio it has already rendered ahead.
        pa_buffer_attr buffering;
        buffering.maxlength = uint32_t(-1);
        buffering.tlength = uint32_t(pa_usec_to_bytes(20 * PA_USEC_PER_MSEC, &sampleFormat));
        buffering.prebuf = uint32_t(-1);
        buffering.minreq = uint32_t(-1);
        buffering.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY,
                                       nullptr, nullptr) < 0)
            return false;
        const bool ready = RunUntil(
            [this] {
                const pa_stream_state_t state = pa_stream_get_state(stream);
                return !PA_STREAM_IS_GOOD(state) || state == PA_STREAM_READY;
            },
            ConnectDeadlineMs, true);
        return ready && pa_stream_get_state(stream) == PA_STREAM_READY;
    }

    // Writes the tone and waits until the server has played it out (drained).
    bool Play(const ToneEvent& tone) {
        const std::vector<int16_t> samples = Sine(tone);
        const int deadline = tone.durationMs + DrainSlackMs;
        std::size_t written = 0;
        while (written < samples.size()) {
            if (!RunUntil([this] { return Broken() || pa_stream_writable_size(stream) > 0; },
                          deadline) ||
                Broken())
                return false;
            const std::size_t room = pa_stream_writable_size(stream) / sizeof(int16_t);
            const std::size_t count = std::min(room, samples.size() - written);
            if (pa_stream_write(stream, samples.data() + written, count * sizeof(int16_t), nullptr,
                                0, PA_SEEK_RELATIVE) < 0)
                return false;
            written += count;
        }
        bool drained = false;
        pa_operation* drain = pa_stream_drain(
            stream, [](pa_stream*, int, void* flag) { *static_cast<bool*>(flag) = true; },
            &drained);
        if (!drain) return false;
        const bool done = RunUntil([&] { return drained || Broken(); }, deadline);
        pa_operation_cancel(drain);
        pa_operation_unref(drain);
        return done && !Broken();
    }

  private:
    bool Broken() const { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); }

    static std::vector<int16_t> Sine(const ToneEvent& tone) {
        const std::size_t count =
            std::size_t(SampleRate) * std::size_t(std::max(tone.durationMs, 0)) / 1000;
        std::vector<int16_t> samples(count);
        // The C library's pi: the program's own (model/constants.h) is in a layer above.
        const double step = 2.0 * M_PI * tone.frequencyHz / SampleRate;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = int16_t(std::lround(12000.0 * std::sin(step * i)));
        return samples;
    }

    // Runs the mainloop until done() or the deadline; false on the deadline or a loop
    // error, and while connecting also once the stop's grace has run out (it looks
    // every 20 ms).
    bool RunUntil(const std::function<bool()>& done, int deadlineMs, bool connecting = false) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (!done()) {
            if (connecting && NowMs() >= player.abandonConnectingAt) return false;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            const long slice =
                connecting ? std::min<long>(left.count(), 20000) : long(left.count());
            if (pa_mainloop_prepare(loop, int(slice)) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    }

    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
};

// The player thread: one connection attempt; without a server the tones are dropped
// (Beep has recorded them all the same).
void PlayTones() {
    PulseConnection connection;
    bool available = connection.Open();
    std::unique_lock<std::mutex> lock(player.mutex);
    for (;;) {
        player.toneQueued.wait(lock, [] { return player.stopping || !player.pending.empty(); });
        if (player.pending.empty()) return;  // stopping, with everything played
        const ToneEvent tone = player.pending.front();
        player.pending.pop_front();
        lock.unlock();
        if (available) available = connection.Play(tone);
        lock.lock();
    }
}
}  // namespace

void StartTonePlayer() {
    // A sound server that goes away must not end the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::lock_guard<std::mutex> lock(player.mutex);
    if (player.thread.joinable()) return;
    player.stopping = false;
    player.abandonConnectingAt = kNever;
    player.thread = std::thread(PlayTones);
    SetToneSink(QueueTone);
}

void StopTonePlayer() {
    {
        std::lock_guard<std::mutex> lock(player.mutex);
        if (!player.thread.joinable()) return;
        SetToneSink(nullptr);
        player.stopping = true;
        player.abandonConnectingAt = NowMs() + StopGraceMs;
    }
    player.toneQueued.notify_all();
    player.thread.join();
    std::lock_guard<std::mutex> lock(player.mutex);
    player.pending.clear();
}
