// Colour scales of the analysis maps, and the bar that reads a colour back as
// a figure: a diverging scale for signed figures (the OPD: blue where the path
// is shorter than the mean, white at zero, red where it is longer) and a
// sequential one, dark to bright, for magnitudes (the logarithm of the PSF).
#pragma once

#include <string>

#include "analysis/canvas.h"

enum class ColourScaleKind { Diverging, Sequential };

// The colour at t in [0, 1] (clamped); the diverging scale is white at 0.5.
Colour ScaleColour(ColourScaleKind kind, double t);

struct ColourBar {
    ColourScaleKind kind;
    double min, max;    // the figures at the bar's bottom and top
    std::string title;  // with its unit: "OPD [waves]"
};

// The colour of `value` on the bar (clamped to its ends).
Colour BarColour(const ColourBar& bar, double value);

// A vertical bar in the rectangle, its ticks and labels on its right, its
// title above it.
void DrawColourBar(Canvas& c, const ColourBar& bar, double x, double y, double width,
                   double height);
