// Two plots side by side with a shared legend below them.
#include "analysis/through_focus_figure.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/plot_axes.h"
#include "analysis/spot_matrix_figure.h"

namespace {

// Turns the through-focus samples of each focus into curves in the report's spot unit, then draws
// one plot per focus and a common legend. The conversion happens once, when the plot data is
// built, so drawing only maps numbers to points. A bundle's position in the series list ties its
// curve to its colour and legend entry, and position 0 is the dashed one.
constexpr double kWidth = 900.0;
constexpr double kHeight = 430.0;
constexpr double kPlotWidth = 360.0;
constexpr double kPlotHeight = 270.0;
constexpr double kPlotTop = 70.0;

const Colour kAiry = {0.45, 0.45, 0.45};

void DrawCurves(Canvas& c, const CurvePlot& p, const LengthUnit& unit, double left) {
    // Starting from zero keeps the nominal plane in the x range, and starting yMax at the Airy
    // radius keeps the dashed line in view even when every curve lies below it.
    double xMin = 0.0, xMax = 0.0, yMax = p.airyRadius;
    for (const CurveSeries& s : p.series) {
        if (s.offsets.empty()) continue;
        // Taking front and back as the extremes relies on the offsets being in ascending order.
        xMin = std::min(xMin, s.offsets.front());
        xMax = std::max(xMax, s.offsets.back());
        for (double r : s.rms) yMax = std::max(yMax, r);
    }
    // Without any curve both limits are 0; the range becomes 0 to 1 so that the mapping has a
    // width to divide by.
    if (!(xMax > xMin)) xMax = xMin + 1.0;
    const PlotFrame f = {left, kPlotTop, kPlotWidth, kPlotHeight, xMin, xMax, 0.0, yMax * 1.08};
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({left + kPlotWidth * 0.5, kPlotTop - 30.0}, p.title, 11.0, HAlign::Centre,
           VAlign::Bottom);
    DrawAxes(c, f, fmt::format("plane offset from the nominal plane [{}]", unit.name),
             fmt::format("RMS radius [{}]", unit.name), 6);
    // Set only after the title and axes, whose text lies outside the plot rectangle and would be
    // cut off.
    c.Clip(f.left, f.top, f.width, f.height);
    c.SetColour(kAiry);
    c.SetLineWidth(1.0);
    c.SetDashed(true);
    c.Line(f.Map(xMin, p.airyRadius), f.Map(xMax, p.airyRadius));
    c.SetDashed(false);
    // The display bundle last and dashed: on axis it lies on the 0′ field's line.
    for (size_t n = 0; n < p.series.size(); ++n) {
        // Rotates the order by one: six series are drawn as 1, 2, 3, 4, 5, 0. Colour and dash
        // follow i, not n, so they still match the legend.
        const size_t i = (n + 1) % p.series.size();
        const CurveSeries& s = p.series[i];
        if (s.offsets.empty()) continue;  // a bundle without spots has no curve
        std::vector<CanvasPoint> line;
        for (size_t k = 0; k < s.offsets.size(); ++k) line.push_back(f.Map(s.offsets[k], s.rms[k]));
        c.SetColour(SeriesColour(static_cast<int>(i)));
        c.SetLineWidth(1.3);
        c.SetDashed(i == 0);
        c.Polyline(line);
        c.SetDashed(false);
        c.Dot(f.Map(s.bestOffset, s.bestRms), 2.8);
    }
    c.Unclip();
}

void DrawLegend(Canvas& c, const ThroughFocusPlot& plot, double y) {
    // Names come from the first plot alone, so every plot must list its bundles in the same order.
    if (plot.plots.empty()) return;
    double x = 60.0;
    for (size_t i = 0; i < plot.plots.front().series.size(); ++i) {
        const std::string& name = plot.plots.front().series[i].name;
        c.SetColour(SeriesColour(static_cast<int>(i)));
        c.SetLineWidth(1.3);
        c.SetDashed(i == 0);
        c.Line({x, y}, {x + 18.0, y});
        c.SetDashed(false);
        c.SetColour({0.0, 0.0, 0.0});
        c.Text({x + 22.0, y}, name, 8.5, HAlign::Left, VAlign::Middle);
        x += 22.0 + c.TextWidth(name, 8.5) + 16.0;
    }
    c.SetColour(kAiry);
    c.SetDashed(true);
    c.Line({x, y}, {x + 18.0, y});
    c.SetDashed(false);
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({x + 22.0, y}, "Airy radius", 8.5, HAlign::Left, VAlign::Middle);
    c.Text({60.0, y + 16.0},
           "dots: the best plane of each bundle (smallest RMS radius, refined between the planes)",
           8.5, HAlign::Left, VAlign::Middle);
}

}  // namespace

ThroughFocusPlot ThroughFocusPlotOf(const SpotAnalysis& spots, const ReportUnits& units) {
    ThroughFocusPlot plot;
    plot.unit = units.spot();
    const double k = plot.unit.perModelUnit;
    for (const FocusAnalysis& f : spots.focus) {
        CurvePlot p;
        p.title = fmt::format("{}: RMS spot radius through focus", FocusName(f.index));
        p.airyRadius = f.airyRadius * k;
        for (size_t i = 0; i < f.curves.size(); ++i) {
            CurveSeries s;
            s.name = BundleName(spots.bundles[i]);
            // The empty series is kept rather than dropped, because removing it would shift the
            // colours of those after it.
            if (f.curves[i].samples.empty()) s.name += " (no spots)";
            for (const ThroughFocusSample& sample : f.curves[i].samples) {
                s.offsets.push_back(sample.offset * k);
                s.rms.push_back(sample.rmsRadius * k);
            }
            s.bestOffset = f.curves[i].best.offset * k;
            s.bestRms = f.curves[i].best.rmsRadius * k;
            p.series.push_back(std::move(s));
        }
        plot.plots.push_back(std::move(p));
    }
    return plot;
}

double ThroughFocusPlotWidth() { return kWidth; }
double ThroughFocusPlotHeight() { return kHeight; }

void DrawThroughFocusPlot(Canvas& c, const ThroughFocusPlot& plot) {
    for (size_t i = 0; i < plot.plots.size(); ++i) {
        // The plots start at 70 and 520, so the second ends at 880, within the 900 point width.
        DrawCurves(c, plot.plots[i], plot.unit, 70.0 + i * (kPlotWidth + 90.0));
    }
    DrawLegend(c, plot, kPlotTop + kPlotHeight + 50.0);
}
