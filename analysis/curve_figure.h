// Curve plots, one panel per field or focus, with a legend under each: the
// MTF (tangential, sagittal and the diffraction limit), the encircled energy
// (diffraction and geometric, the 50 % and 80 % levels marked), the OPD and
// transverse ray fans, the through-focus curves and the figures against field
// angle. The caller describes each panel; this file lays them out and draws.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/canvas.h"
#include "analysis/figure_heading.h"

struct Curve {
    std::string name;          // empty: left out of the legend
    std::vector<double> x, y;  // a NaN in y breaks the line
    Colour colour{0.0, 0.0, 0.0};
    bool dashed = false;
    bool dots = false;  // a dot at every point too (figures of a few samples)
};

// A straight reference line across the plot, with its label at its end.
struct Guide {
    bool vertical = false;
    double at = 0.0;
    std::string label;
};

struct CurvePanel {
    std::string title, xTitle, yTitle;  // the axis titles with their units
    std::vector<Curve> curves;
    std::vector<Guide> guides;
    // The data window; NaN takes the curves' extent (y from 0 when all are positive).
    double xMin = std::numeric_limits<double>::quiet_NaN();
    double xMax = std::numeric_limits<double>::quiet_NaN();
    double yMin = std::numeric_limits<double>::quiet_NaN();
    double yMax = std::numeric_limits<double>::quiet_NaN();
};

struct CurveFigure {
    std::string title;
    PictureCaption caption;
    std::vector<CurvePanel> panels;
    int columns = 3;  // panels a row
};

// The figure's size in points.
double CurveFigureWidth(const CurveFigure& figure);
double CurveFigureHeight(const CurveFigure& figure);

void DrawCurveFigure(Canvas& c, const CurveFigure& figure);

// The colours of the curves of a panel, in the order they are listed.
Colour CurveColour(int i);
