// Panels three to a row, each a plot with its axes, its guides dashed in grey
// under the curves, and a legend of its curves below it.
#include "analysis/curve_figure.h"

#include <algorithm>
#include <cmath>

#include "analysis/plot_axes.h"
#include "analysis/spot_matrix_figure.h"

namespace {

// Turns a CurveFigure into drawing calls: the heading first, then each panel in a fixed 300-point
// cell, filled row by row. WindowOf settles a panel's data range, and a PlotFrame maps that range
// onto the plot rectangle for the axes, guides and curves; the legend is placed in canvas points
// below. The size functions and the cell positions rest on the same constants and the same
// panels-per-row rule, so they have to change together. Colour, line width and dashing are canvas
// state that carries over between calls, so the drawing helpers set what they need and switch
// dashing off again.
constexpr double kMargin = 30.0;
constexpr double kCellWidth = 300.0;
constexpr double kCellHeight = 300.0;
constexpr double kPlotLeft = 55.0;  // within a cell
constexpr double kPlotTop = 38.0;
constexpr double kPlotWidth = 220.0;
constexpr double kPlotHeight = 170.0;
// 38 + 170 + 36 = 244 points down the cell, which leaves 56 of its 300 for legend rows 12 points
// apart.
constexpr double kLegendTop = kPlotTop + kPlotHeight + 36.0;

const Colour kGuide = {0.5, 0.5, 0.5};

int ColumnCount(const CurveFigure& f) {
    return PanelColumns(static_cast<int>(f.panels.size()), f.columns);
}

int RowCount(const CurveFigure& f) {
    return PanelRows(static_cast<int>(f.panels.size()), f.columns);
}

struct Window {
    double xMin, xMax, yMin, yMax;
};

// The panel's data window: what it sets, else the extent of its curves and
// guides, y from 0 when nothing is negative, with a little room above.
Window WindowOf(const CurvePanel& p) {
    double xLo = INFINITY, xHi = -INFINITY, yLo = INFINITY, yHi = -INFINITY;
    for (const Curve& curve : p.curves) {
        for (size_t k = 0; k < curve.x.size() && k < curve.y.size(); ++k) {
            // Skips a sample that is not finite in either coordinate, as DrawCurve does, so a gap
            // cannot stretch the window.
            if (!std::isfinite(curve.x[k]) || !std::isfinite(curve.y[k])) continue;
            xLo = std::min(xLo, curve.x[k]);
            xHi = std::max(xHi, curve.x[k]);
            yLo = std::min(yLo, curve.y[k]);
            yHi = std::max(yHi, curve.y[k]);
        }
    }
    for (const Guide& g : p.guides) {
        if (g.vertical) {
            xLo = std::min(xLo, g.at);
            xHi = std::max(xHi, g.at);
        } else {
            yLo = std::min(yLo, g.at);
            yHi = std::max(yHi, g.at);
        }
    }
    // With no finite sample and no guide the bounds are still infinite and reversed; that axis
    // falls back to 0 to 1.
    if (!(xHi >= xLo)) xLo = 0.0, xHi = 1.0;
    if (!(yHi >= yLo)) yLo = 0.0, yHi = 1.0;
    if (yLo > 0.0) yLo = 0.0;
    // A flat curve (a perfect focus's zero OPD) still gets a window about it.
    if (!(xHi > xLo)) xLo -= 0.5, xHi += 0.5;
    if (!(yHi > yLo)) {
        // Map divides by the window's height, so it may not be zero. All samples at -2 give a pad
        // of 1 and a window from -3 to -1; all at 0 give -0.5 to 0.5.
        const double pad = std::fabs(yHi) > 0.0 ? std::fabs(yHi) * 0.5 : 0.5;
        yLo -= pad, yHi += pad;
    }
    const double room = (yHi - yLo) * 0.06;
    // Room goes below only when the data reach under zero, so a zero baseline stays on the bottom
    // edge: 0 to 1 becomes 0 to 1.06, while -1 to 1 becomes -1.12 to 1.12.
    Window w = {xLo, xHi, yLo < 0.0 ? yLo - room : yLo, yHi + room};
    // The panel's own limits replace the derived ones last, one by one, and get no added room.
    if (!std::isnan(p.xMin)) w.xMin = p.xMin;
    if (!std::isnan(p.xMax)) w.xMax = p.xMax;
    if (!std::isnan(p.yMin)) w.yMin = p.yMin;
    if (!std::isnan(p.yMax)) w.yMax = p.yMax;
    return w;
}

void DrawGuides(Canvas& c, const CurvePanel& p, const PlotFrame& f) {
    c.SetColour(kGuide);
    c.SetLineWidth(0.8);
    c.SetDashed(true);
    for (const Guide& g : p.guides) {
        const CanvasPoint from = g.vertical ? f.Map(g.at, f.yMin) : f.Map(f.xMin, g.at);
        const CanvasPoint to = g.vertical ? f.Map(g.at, f.yMax) : f.Map(f.xMax, g.at);
        c.Line(from, to);
    }
    c.SetDashed(false);
    // Labels are drawn in a second pass, after dashing is off, and set 2 points inward from the
    // frame's edge because DrawPanel has clipping on.
    for (const Guide& g : p.guides) {
        if (g.label.empty()) continue;
        if (g.vertical) {
            const CanvasPoint at = f.Map(g.at, f.yMax);
            c.Text({at.x + 2.0, at.y + 2.0}, g.label, 7.0, HAlign::Left, VAlign::Top);
        } else {
            const CanvasPoint at = f.Map(f.xMax, g.at);
            c.Text({at.x - 2.0, at.y - 2.0}, g.label, 7.0, HAlign::Right, VAlign::Bottom);
        }
    }
}

void DrawCurve(Canvas& c, const Curve& curve, const PlotFrame& f) {
    c.SetColour(curve.colour);
    c.SetLineWidth(1.3);
    c.SetDashed(curve.dashed);
    std::vector<CanvasPoint> line;
    // Ends the current run of points. A leading gap or two gaps in a row make it hand Polyline an
    // empty list, and a lone sample between gaps a single point.
    auto flush = [&] {
        c.Polyline(line);
        line.clear();
    };
    for (size_t k = 0; k < curve.x.size() && k < curve.y.size(); ++k) {
        if (!std::isfinite(curve.x[k]) || !std::isfinite(curve.y[k])) {
            flush();
            continue;
        }
        line.push_back(f.Map(curve.x[k], curve.y[k]));
    }
    flush();
    c.SetDashed(false);
    if (!curve.dots) return;
    // Dots come after the line so that they lie on top of it, and they show a sample isolated
    // between two gaps.
    for (size_t k = 0; k < curve.x.size() && k < curve.y.size(); ++k) {
        if (std::isfinite(curve.x[k]) && std::isfinite(curve.y[k])) {
            c.Dot(f.Map(curve.x[k], curve.y[k]), 2.2);
        }
    }
}

void DrawLegend(Canvas& c, const CurvePanel& p, double left, double top) {
    double x = left, y = top;
    for (const Curve& curve : p.curves) {
        if (curve.name.empty()) continue;
        const double width = 20.0 + c.TextWidth(curve.name, 7.5) + 12.0;
        // Wraps once an entry would pass 240 points: with entries 100 wide, the third would end at
        // 300 and starts a new row. The x > left test keeps an over-wide entry on the row it
        // starts instead of leaving that row blank.
        if (x > left && x + width > left + kPlotWidth + 20.0) {
            x = left;
            y += 12.0;
        }
        c.SetColour(curve.colour);
        c.SetLineWidth(1.3);
        c.SetDashed(curve.dashed);
        c.Line({x, y}, {x + 16.0, y});
        c.SetDashed(false);
        c.SetColour({0.0, 0.0, 0.0});
        c.Text({x + 20.0, y}, curve.name, 7.5, HAlign::Left, VAlign::Middle);
        x += width;
    }
}

void DrawPanel(Canvas& c, const CurvePanel& p, double left, double top) {
    const Window w = WindowOf(p);
    const PlotFrame f = {left + kPlotLeft, top + kPlotTop, kPlotWidth, kPlotHeight,
                         w.xMin,           w.xMax,         w.yMin,     w.yMax};
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({f.left + kPlotWidth * 0.5, top + 12.0}, p.title, 10.0, HAlign::Centre,
           VAlign::Baseline);
    DrawAxes(c, f, p.xTitle, p.yTitle, 5);
    // Only guides and curves are clipped, since panel limits may cut through the data; titles,
    // tick labels and legend lie outside the rectangle and are drawn before Clip or after Unclip.
    c.Clip(f.left, f.top, f.width, f.height);
    DrawGuides(c, p, f);
    for (const Curve& curve : p.curves) DrawCurve(c, curve, f);
    c.Unclip();
    DrawLegend(c, p, f.left, top + kLegendTop);
}

}  // namespace

// Blue, red, green, orange, cyan, dark: neighbours in a legend stay apart.
Colour CurveColour(int i) {
    // Colours repeat after six curves, and i may not be negative, as it indexes the table.
    static const int kOrder[] = {1, 5, 3, 4, 2, 0};
    return SeriesColour(kOrder[i % 6]);
}

double CurveFigureWidth(const CurveFigure& f) {
    return 2.0 * kMargin + ColumnCount(f) * kCellWidth;
}

double CurveFigureHeight(const CurveFigure& f) {
    return kHeadingHeight + RowCount(f) * kCellHeight;
}

void DrawCurveFigure(Canvas& c, const CurveFigure& f) {
    DrawHeading(c, CurveFigureWidth(f), f.title, f.caption);
    // At least 1, because it divides below. With 3 columns, panel 4 lands in column 1, row 1, at x
    // = 330 and y = 352.
    const size_t columns = static_cast<size_t>(std::max(1, f.columns));
    for (size_t k = 0; k < f.panels.size(); ++k) {
        DrawPanel(c, f.panels[k], kMargin + (k % columns) * kCellWidth,
                  kHeadingHeight + (k / columns) * kCellHeight);
    }
}
