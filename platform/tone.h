// Tones: the short beeps of the numerical self-checks. Beep never blocks: it
// records the tone for observers and hands it to the player, if one has been
// started, which plays the tones in order on its own thread.
#pragma once

#include <vector>

struct ToneEvent {
    int frequencyHz;
    int durationMs;
};

// Queues a tone and returns at once.
void Beep(int frequencyHz, int durationMs);

// Every tone sounded since the start (or since ClearRecordedTones), in order.
std::vector<ToneEvent> RecordedTones();
void ClearRecordedTones();

// While tones are held, Beep only keeps them (nothing is recorded, heard or
// passed to the listener); ReleaseHeldTones then sounds them in order, as
// Beep would have, on the calling thread. The model built ahead of its
// window holds its tones until the window's creation, where they belong.
void HoldTones();
void ReleaseHeldTones();

// While tones are muted, Beep only tells the listener: nothing is recorded or
// heard. A model build that keeps its tones to sound them later, or only to
// report them (a rebuild the user asked for), watches them this way.
void MuteTones(bool muted);

// Called synchronously from Beep, on the caller's thread, before it returns;
// tools use it to note what was being traced when a tone sounded.
using ToneListener = void (*)(const ToneEvent& tone, void* context);
void SetToneListener(ToneListener listener, void* context);
