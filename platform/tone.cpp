// The neutral half of the tone module: recording, the listener, and the hand-off
// to whichever player backend has been started.
#include "platform/tone.h"

#include <mutex>

#include "platform/tone_player.h"

namespace {
std::mutex recordMutex;
std::vector<ToneEvent> recorded;
ToneListener listener = nullptr;
void* listenerContext = nullptr;
ToneSink sink = nullptr;
}  // namespace

void Beep(int frequencyHz, int durationMs) {
    const ToneEvent tone{frequencyHz, durationMs};
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        recorded.push_back(tone);
    }
    if (listener) listener(tone, listenerContext);
    if (sink) sink(tone);
}

std::vector<ToneEvent> RecordedTones() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return recorded;
}

void ClearRecordedTones() {
    std::lock_guard<std::mutex> lock(recordMutex);
    recorded.clear();
}

void SetToneListener(ToneListener newListener, void* context) {
    listener = newListener;
    listenerContext = context;
}

void SetToneSink(ToneSink newSink) { sink = newSink; }
