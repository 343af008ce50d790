// The report's figures as pages to draw: the spot-diagram matrix on the
// nominal planes, the through-focus spot matrix of each focus, the
// through-focus curves and the meridional section, each with its file name.
#pragma once

#include <string>
#include <vector>

#include "analysis/cairo_canvas.h"
#include "analysis/spot_analysis.h"
#include "analysis/spot_matrix_figure.h"
#include "analysis/units.h"
#include "design/design_label.h"

struct NamedFigure {
    std::string name;  // file name without extension: "spot-matrix", ...
    FigurePage page;
};

// The spot matrix of the nominal planes: one row per focus, one panel per bundle.
SpotMatrix NominalSpotMatrix(const SpotAnalysis& spots, const ReportUnits& units);
// Planes across the columns (`columns` of the sweep's planes, evenly spaced,
// the nominal plane in the middle), bundles down the rows, one scale.
SpotMatrix ThroughFocusSpotMatrix(const SpotAnalysis& spots, int focus, const ReportUnits& units,
                                  int columns);

// The caption under every figure: "Design: " and the design's caption.
std::string FigureCaption(const DesignLabel& design);

// The file names (without extension) ReportFigures may give, for checking
// every target before the first is written.
std::vector<std::string> ReportFigureNames();
// Every figure of the report, each captioned with the design it shows; the
// through-focus ones need a sweep in `spots`. The figures hold copies of what
// they draw, not references to the model. The section shows the scene's
// display bundle in model coordinates.
std::vector<NamedFigure> ReportFigures(const DesignLabel& design, const Scene& scene,
                                       const SpotAnalysis& spots, const ReportUnits& units);
