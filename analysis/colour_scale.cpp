// Piecewise-linear scales through a few stops. The sequential stops rise
// steadily in lightness, so a logarithmic PSF reads the same in grey; the
// diverging stops are symmetric in lightness about the white middle, so equal
// and opposite path differences look equally strong.
#include "analysis/colour_scale.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/plot_axes.h"

namespace {

// Maps numbers to colours and draws the labelled bar that explains them. BarColour and
// DrawColourBar both go through ScaleColour, so a value coloured with a bar's range and kind
// matches the bar drawn beside it. The bar runs from its minimum at the bottom to its maximum at
// the top.
const Colour kDiverging[] = {{0.02, 0.19, 0.38}, {0.26, 0.58, 0.76}, {0.82, 0.90, 0.94},
                             {0.97, 0.97, 0.97}, {0.99, 0.86, 0.78}, {0.84, 0.38, 0.30},
                             {0.40, 0.00, 0.12}};
const Colour kSequential[] = {{0.00, 0.00, 0.02}, {0.19, 0.04, 0.37}, {0.47, 0.11, 0.43},
                              {0.74, 0.22, 0.33}, {0.94, 0.44, 0.13}, {0.98, 0.73, 0.10},
                              {0.99, 1.00, 0.64}};

template <size_t n>
Colour Interpolate(const Colour (&stops)[n], double t) {
    const double at = std::clamp(t, 0.0, 1.0) * (n - 1);
    // The cap keeps stops[k + 1] inside the table at t = 1: with 7 stops the position is 6, k is 5
    // and f is 1, the last stop exactly. At t = 0.25 the position is 1.5, halfway between stops 1
    // and 2.
    const size_t k = std::min(static_cast<size_t>(at), n - 2);
    const double f = at - k;
    const Colour& a = stops[k];
    const Colour& b = stops[k + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

}  // namespace

Colour ScaleColour(ColourScaleKind kind, double t) {
    return kind == ColourScaleKind::Diverging ? Interpolate(kDiverging, t)
                                              : Interpolate(kSequential, t);
}

// Values outside the range take the end colours through the clamp in Interpolate; a range without
// width gives the middle colour.
Colour BarColour(const ColourBar& bar, double value) {
    const double span = bar.max - bar.min;
    return ScaleColour(bar.kind, span > 0.0 ? (value - bar.min) / span : 0.5);
}

void DrawColourBar(Canvas& c, const ColourBar& bar, double x, double y, double width,
                   double height) {
    constexpr int kSteps = 128;
    std::vector<Colour> cells;
    for (int j = 0; j < kSteps; ++j) {
        cells.push_back(ScaleColour(bar.kind, 1.0 - (j + 0.5) / kSteps));  // top row first
    }
    c.Image(x, y, width, height, 1, kSteps, cells);
    c.SetColour({0.0, 0.0, 0.0});
    c.SetLineWidth(0.6);
    c.SetDashed(false);
    c.StrokeRect(x, y, width, height);
    const double span = bar.max - bar.min;
    if (span > 0.0) {
        const double step = TickStep(span, 6);
        // Starts at the first multiple of the step inside the range; the small tolerance keeps a
        // last tick that repeated addition has pushed just past the maximum.
        for (double v = std::ceil(bar.min / step) * step; v <= bar.max + step * 1e-9; v += step) {
            const double ty = y + height - (v - bar.min) / span * height;
            c.Line({x + width, ty}, {x + width + 3.0, ty});
            // Rounding can leave a tiny residue or a negative zero at the zero tick, which would
            // show in its label.
            const double shown = std::fabs(v) < step * 1e-9 ? 0.0 : v;
            c.Text({x + width + 5.0, ty}, fmt::format("{:.3g}", shown), 7.0, HAlign::Left,
                   VAlign::Middle);
        }
    } else {
        // With no span to divide by, one label at mid-height replaces the ticks.
        c.Text({x + width + 5.0, y + height * 0.5},
               fmt::format("{:.3g}", bar.min == 0.0 ? 0.0 : bar.min), 7.0, HAlign::Left,
               VAlign::Middle);
    }
    c.Text({x + width * 0.5, y - 5.0}, bar.title, 7.5, HAlign::Centre, VAlign::Bottom);
}
