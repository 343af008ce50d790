// Axes of a 2D plot on a canvas: a data window mapped onto a rectangle, nice
// tick steps, tick labels and axis titles.
#pragma once

#include <string>

#include "analysis/canvas.h"

struct PlotFrame {
    double left, top, width, height;  // the plot rectangle on the canvas
    double xMin, xMax, yMin, yMax;    // the data window
    CanvasPoint Map(double x, double y) const {
        return {left + (x - xMin) / (xMax - xMin) * width,
                top + height - (y - yMin) / (yMax - yMin) * height};
    }
};

// The 1, 2 or 5 times a power of ten that cuts `span` into at most `maxTicks` steps.
double TickStep(double span, int maxTicks);

// Box, ticks with labels on the left and bottom, and the axis titles.
void DrawAxes(Canvas& c, const PlotFrame& f, const std::string& xTitle, const std::string& yTitle,
              int maxTicks);
