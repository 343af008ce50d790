// The first guess of the skew-ray tracer's hit search: the entrance height of
// the last profile-fan ray (in table order) that meets mirror s within the
// skew ray's radius rho there. The fan's heights on a mirror need not grow
// with the ray index, so the guess is kept as a column of running minima of
// |y| from each fan ray on, which is monotonic and can be bisected.
#pragma once

// How the first guess is found (FirstGuessSearch, record_types.h) is
// Model.firstGuessSearchMode, `FirstGuessSearchMode` (records.h); the columns
// are Model.firstGuess, rebuilt with each fan.

// Entrance height of the last fan ray whose |stage-s y| <= rho, or
// 2 ProfileMaxHeight when none qualifies (a NaN height never qualifies).
double FirstGuessHeight(int s, double rho);

// The same by the literal scan of the fan in table order.
double ScanFirstGuessHeight(int s, double rho);

// Index of the last fan ray whose |stage-s y| <= rho, or -1 when none does.
int LastFanRayWithin(int s, double rho);

// Builds the running-minimum columns of mirrors 1-4 from the built fan.
// Until it has run, FirstGuessHeight scans.
void PrepareFirstGuess();
