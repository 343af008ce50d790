// Panels three to a row: the map as a square raster in a frame with ticks
// in the axis unit, its colour bar on the right, its title above and its
// notes below.
#include "analysis/raster_figure.h"

#include <algorithm>
#include <cmath>

#include "analysis/plot_axes.h"

// The extern declaration in the header gives this const external linkage. Without that declaration
// in view, a const at namespace scope would be local to this file and the other users would not
// link.
const Colour kNoLightColour = {0.80, 0.80, 0.80};

namespace {

constexpr int kColumns = 3;
constexpr double kMargin = 30.0;
constexpr double kMapSize = 170.0;
constexpr double kCellWidth = 290.0;
constexpr double kCellHeight = 290.0;
constexpr double kMapLeft = 45.0;  // within a cell
constexpr double kMapTop = 30.0;
constexpr double kBarGap = 12.0;
constexpr double kBarWidth = 10.0;
constexpr double kFootHeight = 24.0;

int ColumnCount(const RasterFigure& f) {
    return PanelColumns(static_cast<int>(f.panels.size()), kColumns);
}

int RowCount(const RasterFigure& f) {
    return PanelRows(static_cast<int>(f.panels.size()), kColumns);
}

// The panel's cells, top row first, as the canvas takes them.
std::vector<Colour> CellsOf(const RasterPanel& p) {
    std::vector<Colour> cells;
    cells.reserve(p.values.size());
    // The values hold row 0 at the bottom while the canvas takes the top row first, so the rows
    // are walked backwards. With 2 rows of 3 columns the cells go out in the order 3, 4, 5, 0, 1,
    // 2.
    for (int j = p.rows - 1; j >= 0; --j) {
        for (int i = 0; i < p.columns; ++i) {
            const double v = p.values[static_cast<size_t>(j) * p.columns + i];
            // NaN is caught before the colour lookup because it compares false with every bound
            // and so has no place on the scale.
            cells.push_back(std::isnan(v) ? kNoLightColour : BarColour(p.bar, v));
        }
    }
    return cells;
}

void DrawPanel(Canvas& c, const RasterPanel& p, const std::string& axisTitle, double left,
               double top) {
    const double mapLeft = left + kMapLeft, mapTop = top + kMapTop;
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({mapLeft + kMapSize * 0.5, top + 14.0}, p.title, 10.0, HAlign::Centre, VAlign::Baseline);
    // CellsOf indexes by rows and columns without a check, so the value count must match first. A
    // panel that fails the test still gets its title, frame, colour bar and notes.
    if (p.columns > 0 && p.rows > 0 && p.values.size() == static_cast<size_t>(p.columns) * p.rows) {
        c.Image(mapLeft, mapTop, kMapSize, kMapSize, p.columns, p.rows, CellsOf(p));
    }
    const PlotFrame frame = {mapLeft,      mapTop,      kMapSize,     kMapSize,
                             -p.halfWidth, p.halfWidth, -p.halfWidth, p.halfWidth};
    if (!p.rings.empty()) {
        // A ring wider than the map would run into the axes or the next panel, so drawing is
        // clipped to the map's square until Unclip.
        c.Clip(mapLeft, mapTop, kMapSize, kMapSize);
        c.SetColour({0.55, 0.85, 1.0});
        c.SetLineWidth(0.8);
        c.SetDashed(true);
        const CanvasPoint centre = frame.Map(0.0, 0.0);
        // The map's full width 2·halfWidth spans kMapSize points, so a ring with r equal to
        // halfWidth has a radius of 85 points and just touches the edges.
        for (double r : p.rings) c.Circle(centre, r / (2.0 * p.halfWidth) * kMapSize);
        c.SetDashed(false);
        c.Unclip();
    }
    DrawAxes(c, frame, axisTitle, "", 6);
    DrawColourBar(c, p.bar, mapLeft + kMapSize + kBarGap, mapTop, kBarWidth, kMapSize);
    c.SetColour({0.0, 0.0, 0.0});
    // The 40 points leave room for the ticks and the axis title. The first baseline is 240 points
    // down the cell and the fifth 284, still within the cell's 290.
    double y = mapTop + kMapSize + 40.0;
    for (const std::string& note : p.notes) {
        c.Text({mapLeft + kMapSize * 0.5, y}, note, 8.0, HAlign::Centre, VAlign::Baseline);
        y += 11.0;
    }
}

}  // namespace

double RasterFigureWidth(const RasterFigure& f) {
    return 2.0 * kMargin + ColumnCount(f) * kCellWidth;
}

double RasterFigureHeight(const RasterFigure& f) {
    return kHeadingHeight + RowCount(f) * kCellHeight + kFootHeight;
}

void DrawRasterFigure(Canvas& c, const RasterFigure& f) {
    const double width = RasterFigureWidth(f);
    DrawHeading(c, width, f.title, f.caption);
    for (size_t k = 0; k < f.panels.size(); ++k) {
        // Panels fill a row before the next one starts: k = 4 falls in column 1 of row 1, so its
        // left edge is at 30 + 290 = 320.
        const double left = kMargin + (k % kColumns) * kCellWidth;
        const double top = kHeadingHeight + (k / kColumns) * kCellHeight;
        DrawPanel(c, f.panels[k], f.axisTitle, left, top);
    }
    if (!f.ringNote.empty()) {
        c.SetColour({0.25, 0.25, 0.25});
        c.Text({kMargin, RasterFigureHeight(f) - 10.0}, f.ringNote, 8.0, HAlign::Left,
               VAlign::Baseline);
    }
}
