// The design report as text: the design table, the lost rays and the tones in
// words, the spot statistics per focus and bundle on the nominal planes and,
// when swept, the through-focus tables. Shared by the report tool and the
// viewer's report window.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"
#include "analysis/units.h"
#include "design/design_label.h"
#include "pipeline/build_figures.h"

// The tables need a swept analysis; a sweep made only for the pictures is
// left out with `throughFocus` false. The second line names the design.
std::string ReportText(const DesignLabel& design, const StartupFigures& figures,
                       const SpotAnalysis& spots, const ReportUnits& units,
                       bool throughFocus = true);

// The text with the spaces at the ends of its lines taken off (the tables
// pad every cell, the last one too).
std::string WithoutTrailingSpaces(const std::string& text);

// "primary", "secondary", "tertiary", "quaternary" for surfaces 1 to 4.
const char* MirrorName(int surface);
// What a self-check tone of this frequency means.
const char* ToneMeaning(int frequencyHz);

// Arcseconds in a radian, for angles on the sky.
constexpr double kArcsecondsPerRadian = 206264.80624709636;
