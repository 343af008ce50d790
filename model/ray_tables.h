// Allocation of the ray tables and the look-up of the tables that belong to
// the active bundle pattern.
#pragma once

#include "model/records.h"

// Sets every design parameter and the six surface records from the selected
// design (the built-in one unless a caller selected another).
void SetDesignParameters();
// Allocates the profile fan, the single ray and the tables of BundlePattern.
// Every allocated stage starts as NaN, so a stage that no trace wrote shows.
void AllocateRayTables();
// Frees exactly what AllocateRayTables allocated for the same BundlePattern;
// each released table is left empty (count 0, no arrays).
void ReleaseRayTables();

// The display bundle of the active pattern: pattern 1 the SingleRay table (one
// ring of one ray), patterns 2 and 3 their tables, pattern 0 none (nullptr).
RayTable* ActiveDisplayBundle();
// Field bundle c (0-4) of the active pattern; pattern 1 has one table used for
// every c; pattern 0 none (nullptr).
RayTable* ActiveFieldBundle(int c);
