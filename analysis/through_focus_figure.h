// The through-focus curves: RMS radius against the plane's offset from the
// nominal plane, one line per bundle, the Airy radius as a dashed line and the
// refined best plane of each bundle as a dot; one plot per focus.
#pragma once

#include <string>
#include <vector>

#include "analysis/canvas.h"
#include "analysis/spot_analysis.h"
#include "analysis/units.h"

struct CurveSeries {
    std::string name;
    std::vector<double> offsets, rms;  // in the plot's unit
    double bestOffset, bestRms;
};

struct CurvePlot {
    std::string title;
    double airyRadius;  // in the plot's unit
    std::vector<CurveSeries> series;
};

struct ThroughFocusPlot {
    LengthUnit unit;
    std::vector<CurvePlot> plots;  // F1, F2
};

ThroughFocusPlot ThroughFocusPlotOf(const SpotAnalysis& spots, const ReportUnits& units);
double ThroughFocusPlotWidth();
double ThroughFocusPlotHeight();
void DrawThroughFocusPlot(Canvas& c, const ThroughFocusPlot& plot);
