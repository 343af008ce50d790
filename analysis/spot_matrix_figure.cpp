// Layout: a title line, a header of panel titles is part of each panel, a
// label column at the left, square panels in a grid, and a legend line at the
// bottom. Inside a panel the spots are drawn about their centroid at the row's
// scale, which fits the largest geometric (or Airy) radius of the row into the
// panel with a margin.
#include "analysis/spot_matrix_figure.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "palette/palette.h"

namespace {

constexpr double kMargin = 18.0;
constexpr double kTitleHeight = 26.0;
constexpr double kLabelWidth = 78.0;
constexpr double kPanel = 132.0;      // side of a panel's plot square
constexpr double kPanelTitle = 16.0;  // title line above the square
constexpr double kPanelText = 30.0;   // two lines of radii below it
constexpr double kGap = 8.0;
constexpr double kFrameGap = 1.5;  // white between a plot square and its frame
constexpr double kLegendLine = 15.0;
constexpr double kLegendHeight = 2.0 * kLegendLine + 14.0;
constexpr double kFill = 0.42;  // the largest radius spans this share of the side

const Colour kInk = {0.0, 0.0, 0.0};      // text, and the plot squares' ground
const Colour kOnBlack = {1.0, 1.0, 1.0};  // what is drawn on that ground
const Colour kFrameGrey = {0.55, 0.55, 0.55};
// The shades of the through-focus series (one a bundle, named in the curves'
// own legend), dark through blue and green to red.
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

Colour CanvasColour(const PaletteRgb& p) { return {p.r, p.g, p.b}; }

// On the plot square's black, as the spot windows draw.
void DrawScaleBar(Canvas& c, double x, double y, double pointsPerModel, const LengthUnit& unit) {
    // The longest nice length that fits in a third of the panel.
    const double length = NiceLengthBelow(kPanel / 3.0 / pointsPerModel * unit.perModelUnit);
    const double bar = length / unit.perModelUnit * pointsPerModel;
    c.SetColour(kOnBlack);
    c.SetLineWidth(1.2);
    c.Line({x, y}, {x + bar, y});
    c.Line({x, y - 3.0}, {x, y + 3.0});
    c.Line({x + bar, y - 3.0}, {x + bar, y + 3.0});
    c.Text({x + bar * 0.5, y - 4.0}, fmt::format("{:g} {}", length, unit.name), 7.5, HAlign::Centre,
           VAlign::Bottom);
}

// The plot square is black, as a spot window is, so that every ring's colour
// (white and pale yellow among them) reads as it does there.
void DrawPanel(Canvas& c, const SpotPanel& p, double x, double y, double pointsPerModel, int focus,
               const SpotMatrix& m) {
    c.SetColour(kInk);
    c.Text({x + kPanel * 0.5, y + kPanelTitle * 0.5}, p.title, 9.0, HAlign::Centre, VAlign::Middle);
    const double top = y + kPanelTitle;
    c.FillRect(x, top, kPanel, kPanel);
    // The frame stands a little off the black, on the page's white, so that
    // it keeps one grey at any scale instead of fading into the square.
    c.SetColour(kFrameGrey);
    c.SetLineWidth(0.6);
    c.StrokeRect(x - kFrameGap, top - kFrameGap, kPanel + 2.0 * kFrameGap,
                 kPanel + 2.0 * kFrameGap);

    const SpotStatistics& s = p.statistics;
    const CanvasPoint centre = {x + kPanel * 0.5, top + kPanel * 0.5};
    // Model y up, canvas y down.
    auto toCanvas = [&](SpotPoint q) {
        return CanvasPoint{centre.x + (q.x - s.centroid.x) * pointsPerModel,
                           centre.y - (q.y - s.centroid.y) * pointsPerModel};
    };
    c.Clip(x, top, kPanel, kPanel);
    c.SetColour(AiryColour(focus));
    c.SetLineWidth(0.9);
    c.Circle(centre, s.airyRadius * pointsPerModel);
    // Centroid cross.
    c.SetColour(kFrameGrey);
    c.SetLineWidth(0.5);
    c.Line({centre.x - 5.0, centre.y}, {centre.x + 5.0, centre.y});
    c.Line({centre.x, centre.y - 5.0}, {centre.x, centre.y + 5.0});
    for (const BundleSpot& spot : p.spots) {
        c.SetColour(RingColour(spot.ring));
        c.Dot(toCanvas(spot.point), 1.2);
    }
    c.Unclip();

    if (s.spots == 0) {
        c.SetColour(kOnBlack);
        c.Text(centre, "no rays", 9.0, HAlign::Centre, VAlign::Middle);
    }
    DrawScaleBar(c, x + 8.0, top + kPanel - 8.0, pointsPerModel, m.unit);

    c.SetColour(kInk);
    const double textY = top + kPanel + 3.0;
    if (s.spots == 0) {
        // Radii of an empty bundle would read 0, the best any bundle can do.
        c.Text({x, textY}, "no spots: no RMS or GEO radius", 7.5, HAlign::Left, VAlign::Top);
        return;
    }
    c.Text({x, textY},
           fmt::format("RMS {}  ({:.2f} Airy)", FormatLength(s.rmsRadius, m.unit), s.rmsInAiry),
           7.5, HAlign::Left, VAlign::Top);
    c.Text({x, textY + 11.0},
           fmt::format("GEO {}  ({:.2f} Airy)", FormatLength(s.geometricRadius, m.unit),
                       s.geometricInAiry),
           7.5, HAlign::Left, VAlign::Top);
}

// A swatch of a ring's colour on black, as the rings show in the panels.
void DrawRingSwatch(Canvas& c, int ring, double x, double y) {
    c.SetColour(kInk);
    c.FillRect(x - 4.0, y - 4.0, 8.0, 8.0);
    c.SetColour(RingColour(ring));
    c.Dot({x, y}, 2.5);
}

// Two lines: the rings' colours, then the Airy circles of the foci the rows
// show and how the panels differ from the spot windows.
void DrawLegend(Canvas& c, const SpotMatrix& m, double x, double y) {
    c.SetColour(kInk);
    double at = x;
    const char* title = m.diameters ? "Diameters, coloured as in the spot windows:"
                                    : "Rings, coloured as in the spot windows:";
    c.Text({at, y}, title, 8.0, HAlign::Left, VAlign::Middle);
    at += c.TextWidth(title, 8.0) + 8.0;
    for (int r = 0; r < m.ringCount; ++r) {
        const double diameterAngle = 180.0 / m.ringCount * r;
        const std::string name = m.diameters ? fmt::format("{} (at {:g}°)", r, diameterAngle)
                                 : r == 0    ? "0 (chief)"
                                 : r == m.ringCount - 1 ? fmt::format("{} (rim)", r)
                                                        : fmt::format("{}", r);
        DrawRingSwatch(c, r, at + 3.0, y);
        c.SetColour(kInk);
        c.Text({at + 10.0, y}, name, 8.0, HAlign::Left, VAlign::Middle);
        at += 10.0 + c.TextWidth(name, 8.0) + 10.0;
    }

    y += kLegendLine;
    at = x;
    bool shown[3] = {false, false, false};
    for (const SpotMatrixRow& row : m.rows) {
        if (row.focus < 1 || row.focus > 2 || shown[row.focus]) continue;
        shown[row.focus] = true;
        c.SetColour(kInk);
        c.FillRect(at, y - 6.0, 12.0, 12.0);
        c.SetColour(AiryColour(row.focus));
        c.SetLineWidth(0.9);
        c.Circle({at + 6.0, y}, 4.5);
        c.SetColour(kInk);
        const std::string name = fmt::format("Airy circle at F{}", row.focus);
        c.Text({at + 16.0, y}, name, 8.0, HAlign::Left, VAlign::Middle);
        at += 16.0 + c.TextWidth(name, 8.0) + 12.0;
    }
    c.SetColour(kInk);
    const std::string note = fmt::format(
        "about the centroid (+), on which each panel is centred; every bundle by {} "
        "(the spot windows draw the display and on-axis bundles white)",
        m.diameters ? "diameter" : "ring");
    c.Text({at, y}, note, 8.0, HAlign::Left, VAlign::Middle);
}

}  // namespace

Colour RingColour(int ring) {
    // The palette's fixed entries; a ring beyond them (no bundle pattern has
    // one) would take a random colour in a spot window, which a figure cannot
    // repeat: grey.
    constexpr int kFixedColours = kBlack + 1;  // the palette's last fixed entry
    if (ring < 0 || ring >= kFixedColours) return kFrameGrey;
    return CanvasColour(PaletteColor(ring));
}

Colour AiryColour(int focus) {
    return CanvasColour(PaletteColor(focus == 1 ? kRed : focus == 2 ? kGreen : kWhite));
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
    c.SetColour(kInk);
    c.Text({kMargin, kMargin}, m.title, 12.0, HAlign::Left, VAlign::Top);
    const std::vector<double> scales = RowScales(m);
    double y = kMargin + kTitleHeight;
    for (size_t r = 0; r < m.rows.size(); ++r) {
        const SpotMatrixRow& row = m.rows[r];
        c.SetColour(kInk);
        double labelY = y + kPanelTitle + 4.0;
        for (size_t i = 0; i < row.label.size(); ++i) {
            c.Text({kMargin, labelY}, row.label[i], i == 0 ? 11.0 : 8.0, HAlign::Left, VAlign::Top);
            labelY += i == 0 ? 16.0 : 11.0;
        }
        for (size_t col = 0; col < row.panels.size(); ++col) {
            DrawPanel(c, row.panels[col], kMargin + kLabelWidth + col * CellWidth(), y, scales[r],
                      row.focus, m);
        }
        y += CellHeight();
    }
    DrawLegend(c, m, kMargin, y + kLegendLine);
}
