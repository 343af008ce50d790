// Several figures on one page, one under another or side by side: a window that shows the
// figures of both foci saves and prints them as the one picture it shows.
#pragma once

#include <vector>

#include "analysis/cairo_canvas.h"

// The pages one under the other, `gap` points apart, each at its own size from
// the left edge; the page as wide as the widest. The caption is the first
// page's.
FigurePage StackedFigure(const std::vector<FigurePage>& pages, double gap = 0.0);
// The pages side by side, `gap` points apart, each at its own size from the
// top edge; the page as high as the highest. The caption is the first page's.
// A gap keeps a heading that runs wider than its figure off its neighbour.
FigurePage SideBySideFigure(const std::vector<FigurePage>& pages, double gap = 0.0);
