// Plot axes with ticks at whole multiples of a nice step.
#include "analysis/plot_axes.h"

#include <cmath>

#include <fmt/format.h>

// Chooses tick positions for a data window and draws the plot's box, ticks, labels and titles.
// DrawAxes asks TickStep for a step on each axis, walks its multiples through the window and
// places each tick with the frame's Map. The window must have a nonzero extent on both axes,
// because Map divides by it.
double TickStep(double span, int maxTicks) {
    if (!(span > 0.0)) return 1.0;
    const double raw = span / maxTicks;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        // A span of 7 with 5 ticks gives raw 1.4 and decade 1, so the step is 2.
        if (m * decade >= raw) return m * decade;
    }
    return 10.0 * decade;
}

namespace {

// A tick label without the noise of rounding ("0.30000000000000004" -> "0.3").
std::string TickLabel(double v, double step) {
    // Also turns -0 into 0.
    if (std::fabs(v) < step * 1e-9) v = 0.0;
    return fmt::format("{:.6g}", v);
}

}  // namespace

void DrawAxes(Canvas& c, const PlotFrame& f, const std::string& xTitle, const std::string& yTitle,
              int maxTicks) {
    c.SetColour({0.0, 0.0, 0.0});
    c.SetLineWidth(0.8);
    c.SetDashed(false);
    c.StrokeRect(f.left, f.top, f.width, f.height);
    const double xs = TickStep(f.xMax - f.xMin, maxTicks);
    // The small tolerance keeps a last tick that accumulated rounding puts just past xMax.
    for (double x = std::ceil(f.xMin / xs) * xs; x <= f.xMax + xs * 1e-9; x += xs) {
        const CanvasPoint p = f.Map(x, f.yMin);
        c.Line(p, {p.x, p.y - 4.0});
        c.Text({p.x, p.y + 3.0}, TickLabel(x, xs), 8.0, HAlign::Centre, VAlign::Top);
    }
    const double ys = TickStep(f.yMax - f.yMin, maxTicks);
    for (double y = std::ceil(f.yMin / ys) * ys; y <= f.yMax + ys * 1e-9; y += ys) {
        const CanvasPoint p = f.Map(f.xMin, y);
        c.Line(p, {p.x + 4.0, p.y});
        c.Text({p.x - 3.0, p.y}, TickLabel(y, ys), 8.0, HAlign::Right, VAlign::Middle);
    }
    c.Text({f.left + f.width * 0.5, f.top + f.height + 16.0}, xTitle, 9.0, HAlign::Centre,
           VAlign::Top);
    c.Text({f.left, f.top - 6.0}, yTitle, 9.0, HAlign::Left, VAlign::Bottom);
}
