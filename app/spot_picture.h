// A spot window's picture as vectors: the same spots, marker crosses and Airy
// circles as its GL drawing, in the same frame and colours, on a canvas (an
// SVG file). Points become dots of one pixel's diameter.
#pragma once

#include "analysis/canvas.h"
#include "spot/spot_view.h"

// Draws spot window `index` (1 F1, 2 F2) as it shows its observation plane in
// `frame` onto a canvas of width x height points, the window's size in pixels.
void DrawSpotWindowPicture(Canvas& canvas, int index, const SpotFrame& frame, double width,
                           double height);
