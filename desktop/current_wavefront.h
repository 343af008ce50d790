// The wavefront figures on the current planes, as the Wavefront and "PSF and
// MTF" windows show them: traced once for the planes and the model as they
// stand, and again only after either changed.
#pragma once

#include <string>

#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"

// The planes or the model changed: the next call traces afresh.
void ForgetCurrentWavefront();
// The analysis on the current planes (traced, unless the model is not alive,
// when it is an empty frame with `traced` false).
const WavefrontAnalysis& CurrentPlanesWavefront();
// The units of the design on screen.
ReportUnits CurrentUnits();
// What names the design in the figures: its name and file, or "built-in".
std::string CurrentDesignCaption();
// "F1 at the nominal plane; F2 +0.00012 R, beyond the focus".
std::string CurrentPlanesWords();
