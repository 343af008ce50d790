// The start-up model for tests: the design built once per test program with
// the ring pattern, in model coordinates (not centred), unless a test asks for
// another pattern.
#pragma once

// Builds the model with BundlePattern 2 if no model is built yet.
void BuildModelOnce();
// Releases whatever model exists and builds one with `pattern`, its
// independent traces on `lanes` threads.
void RebuildModel(int pattern, int lanes = 1);

// True when the two doubles have the same bits (so -0 differs from 0 and a NaN
// equals itself); for bit-for-bit comparisons.
bool SameBits(double a, double b);
