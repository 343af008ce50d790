// Several figures on one page, one under another or side by side: a window that shows the
// figures of both foci saves and prints them as the one picture it shows.
#pragma once

#include <vector>

#include "analysis/cairo_canvas.h"

// The pages one under the other, each at its own size from the left edge; the
// page as wide as the widest. The caption is the first page's.
FigurePage StackedFigure(const std::vector<FigurePage>& pages);
// The pages side by side, each at its own size from the top edge; the page as
// high as the highest. The caption is the first page's.
FigurePage SideBySideFigure(const std::vector<FigurePage>& pages);
