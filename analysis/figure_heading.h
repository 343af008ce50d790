// The heading of every wavefront picture: its title, and one line that names
// the design, the wavelength, the scale and the sampling the figures come
// from, so a picture read on its own says what it shows; and the grid its
// panels are laid out on.
#pragma once

#include <string>

#include "analysis/canvas.h"

struct PictureCaption {
    std::string design;    // the design's name
    double wavelengthNm;   // λ
    double radiusMm;       // R in mm; 0 when the figures are in R only
    std::string sampling;  // "pupil 64 × 64", "fans of 33 rays", ...
};

// "Built-in design · λ = 550 nm · R = 220 mm · pupil 64 × 64".
std::string CaptionLine(const PictureCaption& caption);

// The height the heading takes at the top of a figure, in points.
constexpr double kHeadingHeight = 52.0;

// The title and the caption line, centred across `width`.
void DrawHeading(Canvas& c, double width, const std::string& title, const PictureCaption& caption);

// Panels laid out `columns` a row under the heading: the columns and rows
// that `panels` of them take (at least one of each, so an empty figure still
// has a size).
int PanelColumns(int panels, int columns);
int PanelRows(int panels, int columns);
