// TraceRay: carries a ray that enters parallel to the axis through the four
// mirrors to the final focal plane, constructing the points of mirrors 2-4
// from the design conditions (equal optical path to F1, equal path from F1 to
// F2, the sine condition at F2).
#pragma once

#include "model/records.h"

// Traces `record` from stage firstStage (only its position x and y are read)
// through stage lastStage. build = 1 constructs the tertiary from fan ray
// fanIndex - 1 and writes construction row fanIndex; build = 0 looks up the
// reference among the built fan. Returns stage lastStage in the meridional
// frame (x = 0, y = distance from the axis), before the turn back to the
// ray's azimuth; its normal is undefined.
Stage TraceRay(RayRecord* record, int firstStage, int lastStage, int fanIndex, int build);
// The `build` argument of TraceRay.
constexpr int kLookupMode = 0;  // mirrors 2-4 from the built fan (every ray after the fan)
constexpr int kBuildMode = 1;   // constructs the fan ray `fanIndex` itself

// The reference fan ray for a construction point at height yX: the largest
// index j in 1..7000 whose constructionY[j] exceeds yX, else 0 (also for NaN).
// This is the literal downward scan of the table.
int ScanReferenceDownward(double yX);

// How lookup mode finds its reference (ReferenceSearch, record_types.h) is
// Model.referenceSearchMode, `ReferenceSearchMode` (records.h).

// The reference index lookup mode uses for yX, by the current search mode.
int FindReferenceRay(double yX);

// Checks that constructionY strictly decreases over 0..7000, which bisection
// relies on; where it does not, lookups fall back to the scan. Called once the
// fan is built.
void PrepareReferenceSearch();

// Called, when set, with every lookup-mode construction height and the
// reference index chosen for it (tests compare the search with the scan), on
// the thread that traces: a parallel build calls it from several at once.
extern void (*ObserveReferenceLookup)(double yX, int index);
