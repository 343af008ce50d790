// The player side of the tone module. Until a player is started, tones are
// only recorded (tools and tests stay silent).
#pragma once

#include "platform/tone.h"

// A player backend installs its sink here; Beep hands every tone to it.
// The sink must return at once (it only queues).
using ToneSink = void (*)(const ToneEvent& tone);
void SetToneSink(ToneSink sink);

// Starts the PulseAudio player (library catoptrix_tone_pulse) and installs its sink.
// Returns at once: the connection is made on the player's thread, with short deadlines;
// without a sound server the tones are only recorded.
void StartTonePlayer();
// Waits until the tones queued so far have been played (or given up) and stops the
// player; the sink is removed. For tests and an orderly exit.
void StopTonePlayer();
