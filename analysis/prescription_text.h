// The sequential prescription of the four mirrors as their fits, in a plain
// text format that a designer can retype into a lens-design program: a
// comment header that defines every entry, then one block per surface in the
// order the light meets them. docs/prescription-format.md describes it.
#pragma once

#include <string>

#include "analysis/units.h"
#include "prescription/mirror_export.h"

// Lengths in mm when the units give R in mm, else in R.
std::string PrescriptionText(const MirrorExport& e, const ReportUnits& units,
                             const std::string& designName);
