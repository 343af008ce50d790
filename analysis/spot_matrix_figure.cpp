// Layout: a title line, a header of panel titles is part of each panel, a
// label column at the left, square panels in a grid, and a legend line at the
// bottom. Inside a panel the spots are drawn about their centroid at the row's
// scale, which fits the largest geometric (or Airy) radius of the row into the
// panel with a margin.
#include "analysis/spot_matrix_figure.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

constexpr double kMargin = 18.0;
constexpr double kTitleHeight = 26.0;
constexpr double kLabelWidth = 78.0;
constexpr double kPanel = 132.0;      // side of a panel's plot square
constexpr double kPanelTitle = 16.0;  // title line above the square
constexpr double kPanelText = 30.0;   // two lines of radii below it
constexpr double kGap = 8.0;
constexpr double kLegendHeight = 30.0;
constexpr double kFill = 0.42;  // the largest radius spans this share of the side

const Colour kBlack = {0.0, 0.0, 0.0};
const Colour kGrey = {0.55, 0.55, 0.55};
const Colour kAiry = {0.85, 0.1, 0.1};
// The shades of the rings and of the through-focus series, dark through blue
// and green to red.
const Colour kShadeDark = {0.10, 0.10, 0.10};
const Colour kShadeBlue = {0.12, 0.35, 0.80};
const Colour kShadeCyan = {0.00, 0.60, 0.80};
const Colour kShadeGreen = {0.10, 0.60, 0.20};
const Colour kShadeAmber = {0.75, 0.60, 0.00};
const Colour kShadeOrange = {0.90, 0.40, 0.00};
const Colour kShadeRed = {0.80, 0.10, 0.10};

int ColumnCount(const SpotMatrix& m) {
    size_t n = 0;
    for (const SpotMatrixRow& row : m.rows) n = std::max(n, row.panels.size());
    return static_cast<int>(n);
}

double CellWidth() { return kPanel + kGap; }
double CellHeight() { return kPanelTitle + kPanel + kPanelText + kGap; }

// The extent a row's scale must hold: the largest geometric or Airy radius.
double RowExtent(const SpotMatrixRow& row) {
    double extent = 0.0;
    for (const SpotPanel& p : row.panels) {
        extent = std::max({extent, p.statistics.geometricRadius, p.statistics.airyRadius});
    }
    return extent;
}

// Points per model unit for each row.
std::vector<double> RowScales(const SpotMatrix& m) {
    std::vector<double> scales;
    double whole = 0.0;
    for (const SpotMatrixRow& row : m.rows) whole = std::max(whole, RowExtent(row));
    for (const SpotMatrixRow& row : m.rows) {
        const double extent = m.scalePerRow ? RowExtent(row) : whole;
        scales.push_back(extent > 0.0 ? kFill * kPanel / extent : 1.0);
    }
    return scales;
}

void DrawScaleBar(Canvas& c, double x, double y, double pointsPerModel, const LengthUnit& unit) {
    // The longest nice length that fits in a third of the panel.
    const double length = NiceLengthBelow(kPanel / 3.0 / pointsPerModel * unit.perModelUnit);
    const double bar = length / unit.perModelUnit * pointsPerModel;
    c.SetColour(kBlack);
    c.SetLineWidth(1.2);
    c.Line({x, y}, {x + bar, y});
    c.Line({x, y - 3.0}, {x, y + 3.0});
    c.Line({x + bar, y - 3.0}, {x + bar, y + 3.0});
    c.Text({x + bar * 0.5, y - 4.0}, fmt::format("{:g} {}", length, unit.name), 7.5, HAlign::Centre,
           VAlign::Bottom);
}

void DrawPanel(Canvas& c, const SpotPanel& p, double x, double y, double pointsPerModel,
               const SpotMatrix& m) {
    c.SetColour(kBlack);
    c.Text({x + kPanel * 0.5, y + kPanelTitle * 0.5}, p.title, 9.0, HAlign::Centre, VAlign::Middle);
    const double top = y + kPanelTitle;
    c.SetColour(kGrey);
    c.SetLineWidth(0.6);
    c.StrokeRect(x, top, kPanel, kPanel);

    const SpotStatistics& s = p.statistics;
    const CanvasPoint centre = {x + kPanel * 0.5, top + kPanel * 0.5};
    // Model y up, canvas y down.
    auto toCanvas = [&](SpotPoint q) {
        return CanvasPoint{centre.x + (q.x - s.centroid.x) * pointsPerModel,
                           centre.y - (q.y - s.centroid.y) * pointsPerModel};
    };
    c.Clip(x, top, kPanel, kPanel);
    c.SetColour(kAiry);
    c.SetLineWidth(0.9);
    c.Circle(centre, s.airyRadius * pointsPerModel);
    // Centroid cross.
    c.SetColour(kGrey);
    c.SetLineWidth(0.5);
    c.Line({centre.x - 5.0, centre.y}, {centre.x + 5.0, centre.y});
    c.Line({centre.x, centre.y - 5.0}, {centre.x, centre.y + 5.0});
    for (const BundleSpot& spot : p.spots) {
        c.SetColour(RingColour(spot.ring, m.ringCount));
        c.Dot(toCanvas(spot.point), 1.2);
    }
    c.Unclip();

    if (s.spots == 0) {
        c.SetColour(kBlack);
        c.Text(centre, "no rays", 9.0, HAlign::Centre, VAlign::Middle);
    }
    DrawScaleBar(c, x + 8.0, top + kPanel - 8.0, pointsPerModel, m.unit);

    c.SetColour(kBlack);
    const double textY = top + kPanel + 3.0;
    c.Text({x, textY},
           fmt::format("RMS {}  ({:.2f} Airy)", FormatLength(s.rmsRadius, m.unit), s.rmsInAiry),
           7.5, HAlign::Left, VAlign::Top);
    c.Text({x, textY + 11.0},
           fmt::format("GEO {}  ({:.2f} Airy)", FormatLength(s.geometricRadius, m.unit),
                       s.geometricInAiry),
           7.5, HAlign::Left, VAlign::Top);
}

void DrawLegend(Canvas& c, const SpotMatrix& m, double x, double y) {
    c.SetColour(kBlack);
    double at = x;
    const char* title = m.diameters ? "Diameters:" : "Rings:";
    c.Text({at, y}, title, 8.0, HAlign::Left, VAlign::Middle);
    at += c.TextWidth(title, 8.0) + 6.0;
    for (int r = 0; r < m.ringCount; ++r) {
        const double diameterAngle = 180.0 / m.ringCount * r;
        const std::string name = m.diameters ? fmt::format("{} (at {:g}°)", r, diameterAngle)
                                 : r == 0    ? "0 (chief)"
                                 : r == m.ringCount - 1 ? fmt::format("{} (rim)", r)
                                                        : fmt::format("{}", r);
        c.SetColour(RingColour(r, m.ringCount));
        c.Dot({at + 3.0, y}, 2.5);
        c.SetColour(kBlack);
        c.Text({at + 9.0, y}, name, 8.0, HAlign::Left, VAlign::Middle);
        at += 9.0 + c.TextWidth(name, 8.0) + 10.0;
    }
    at += 8.0;
    c.SetColour(kAiry);
    c.SetLineWidth(0.9);
    c.Circle({at + 5.0, y}, 5.0);
    c.SetColour(kBlack);
    const std::string airy = "Airy circle about the centroid (+); panels centred on the centroid";
    c.Text({at + 14.0, y}, airy, 8.0, HAlign::Left, VAlign::Middle);
}

}  // namespace

Colour RingColour(int ring, int ringCount) {
    // Inner rings blue through green to red at the rim.
    static const Colour kRings[] = {kShadeDark,  kShadeBlue,   kShadeCyan, kShadeGreen,
                                    kShadeAmber, kShadeOrange, kShadeRed};
    constexpr int n = sizeof kRings / sizeof kRings[0];
    if (ringCount <= 1) return kRings[0];
    const int i = ring * (n - 1) / std::max(1, ringCount - 1);
    return kRings[std::clamp(i, 0, n - 1)];
}

Colour SeriesColour(int i) {
    static const Colour kSeries[] = {kShadeDark,  kShadeBlue,   kShadeCyan,
                                     kShadeGreen, kShadeOrange, kShadeRed};
    constexpr int n = sizeof kSeries / sizeof kSeries[0];
    return kSeries[i % n];
}

double SpotMatrixWidth(const SpotMatrix& m) {
    return std::max(2.0 * kMargin + kLabelWidth + ColumnCount(m) * CellWidth(), 640.0);
}

double SpotMatrixHeight(const SpotMatrix& m) {
    return 2.0 * kMargin + kTitleHeight + m.rows.size() * CellHeight() + kLegendHeight;
}

void DrawSpotMatrix(Canvas& c, const SpotMatrix& m) {
    c.SetColour(kBlack);
    c.Text({kMargin, kMargin}, m.title, 12.0, HAlign::Left, VAlign::Top);
    const std::vector<double> scales = RowScales(m);
    double y = kMargin + kTitleHeight;
    for (size_t r = 0; r < m.rows.size(); ++r) {
        const SpotMatrixRow& row = m.rows[r];
        c.SetColour(kBlack);
        double labelY = y + kPanelTitle + 4.0;
        for (size_t i = 0; i < row.label.size(); ++i) {
            c.Text({kMargin, labelY}, row.label[i], i == 0 ? 11.0 : 8.0, HAlign::Left, VAlign::Top);
            labelY += i == 0 ? 16.0 : 11.0;
        }
        for (size_t col = 0; col < row.panels.size(); ++col) {
            DrawPanel(c, row.panels[col], kMargin + kLabelWidth + col * CellWidth(), y, scales[r],
                      m);
        }
        y += CellHeight();
    }
    DrawLegend(c, m, kMargin, y + kLegendHeight * 0.4);
}
