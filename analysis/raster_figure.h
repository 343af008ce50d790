// Maps drawn as rasters with their colour bars, one panel per field: the OPD
// over the pupil (in waves, on a diverging scale) and the PSF on the image
// plane (its logarithm, with the dark rings of the Airy pattern marked). The
// caller describes each map; this file lays the panels out and draws them.
#pragma once

#include <string>
#include <vector>

#include "analysis/colour_scale.h"
#include "analysis/figure_heading.h"

struct RasterPanel {
    std::string title;               // "2′ field"
    std::vector<std::string> notes;  // lines under the map: "RMS 0.012 waves", ...
    int columns = 0, rows = 0;
    // rows × columns, row 0 at the bottom (y up, as the pupil grid is laid
    // out); NaN where no light falls, drawn grey.
    std::vector<double> values;
    double halfWidth = 1.0;     // the map spans ±halfWidth in x and y, in the figure's axis unit
    ColourBar bar;              // the figures at the ends of the colours
    std::vector<double> rings;  // dashed circles about the centre, radii in the axis unit
};

struct RasterFigure {
    std::string title;
    PictureCaption caption;
    std::string axisTitle;  // "pupil x, y [mm]", "image x, y [λN]"
    std::string ringNote;   // what the circles are, under the panels; empty without circles
    std::vector<RasterPanel> panels;
};

// The figure's size in points.
double RasterFigureWidth(const RasterFigure& figure);
double RasterFigureHeight(const RasterFigure& figure);

void DrawRasterFigure(Canvas& c, const RasterFigure& figure);

// The colour of cells without light.
extern const Colour kNoLightColour;
