// The planes the analysis windows show: for each focus an offset from its
// nominal plane, which is the plane of the focus's spot window while that is
// open. The Spot Matrix moves them; the Design Report gives their figures.
#pragma once

#include <string>

#include "analysis/cairo_canvas.h"
#include "analysis/spot_matrix_figure.h"
#include "analysis/units.h"

constexpr int kFoci[2] = {1, 2};

double NominalPlane(int focus);
// The current plane of `focus` (1 F1, 2 F2) less its nominal plane.
double RowOffset(int focus);
// Moves the plane of `focus`, and that of its spot window if open.
void SetRowOffset(int focus, double offset);
// "+1.2e-06 R, beyond the focus", or "at the nominal plane".
std::string OffsetWords(double offset, const LengthUnit& unit);

// The spot matrix of the current planes: a row a focus, a panel a bundle.
SpotMatrix CurrentPlanesMatrix();
// That matrix as a page captioned with the design on screen: what the Spot
// Matrix window shows, saves and prints.
FigurePage CurrentPlanesFigure();
// The same figures as text, for the report.
std::string CurrentPlanesText();
