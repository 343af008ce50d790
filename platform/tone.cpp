// The neutral half of the tone module: recording, the listener, and the hand-off
// to whichever player backend has been started.
#include "platform/tone.h"

#include <atomic>
#include <mutex>

#include "platform/tone_player.h"

namespace {
// Guards recorded, holding and held.
std::mutex recordMutex;
std::vector<ToneEvent> recorded;
ToneListener listener = nullptr;
void* listenerContext = nullptr;
ToneSink sink = nullptr;
bool holding = false;  // guarded by recordMutex
std::vector<ToneEvent> held;
std::atomic<bool> muted{false};
}  // namespace

void MuteTones(bool mute) { muted = mute; }

void Beep(int frequencyHz, int durationMs) {
    const ToneEvent tone{frequencyHz, durationMs};
    // Tested before holding, so a muted tone is never held: the listener gets it at once, even
    // after HoldTones.
    if (muted) {
        if (listener) listener(tone, listenerContext);
        return;
    }
    {
        // Released before the listener and sink run, so a listener can call RecordedTones without
        // deadlocking.
        std::lock_guard<std::mutex> lock(recordMutex);
        if (holding) {
            held.push_back(tone);
            return;
        }
        recorded.push_back(tone);
    }
    if (listener) listener(tone, listenerContext);
    if (sink) sink(tone);
}

void HoldTones() {
    std::lock_guard<std::mutex> lock(recordMutex);
    holding = true;
}

void ReleaseHeldTones() {
    std::vector<ToneEvent> tones;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        // Must be cleared before the replay, or Beep would put the tones back into held.
        holding = false;
        tones.swap(held);
    }
    // Runs unlocked because Beep takes recordMutex itself; tones released while muted reach only
    // the listener.
    for (const ToneEvent& tone : tones) Beep(tone.frequencyHz, tone.durationMs);
}

std::vector<ToneEvent> RecordedTones() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return recorded;
}

void ClearRecordedTones() {
    std::lock_guard<std::mutex> lock(recordMutex);
    // Tones still held survive this and are recorded on release.
    recorded.clear();
}

void SetToneListener(ToneListener newListener, void* context) {
    listener = newListener;
    listenerContext = context;
}

// With a null sink, tones are still recorded and reported; a later sink does not get them.
void SetToneSink(ToneSink newSink) { sink = newSink; }
