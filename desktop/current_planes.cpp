// The current planes and their spot figures, described from the model as it
// stands whenever they are asked for.
#include "desktop/current_planes.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "analysis/report_figures.h"
#include "analysis/spot_analysis.h"
#include "app/design_session.h"
#include "app/desktop_services.h"
#include "app/spot_window.h"
#include "model/records.h"
#include "spot/spot_statistics.h"
#include "spot/spot_view.h"

double NominalPlane(int focus) { return focus == 1 ? F1NominalZ : F2NominalZ; }
namespace {

// Offsets below this (in R) are the nominal plane up to rounding.
constexpr double kNominalTolerance = 1e-12;

double AiryRadius(int focus) { return focus == 1 ? ComputeAiryRadiusF1() : ComputeAiryRadiusF2(); }
double FNumber(int focus) { return focus == 1 ? WorkingFNumberF1() : WorkingFNumberF2(); }
SpotKind KindOf(int focus) { return focus == 1 ? SpotKindF1 : SpotKindF2; }

// Where each row's plane is, as an offset from the nominal plane of its focus.
// While the spot window of a focus is open, its plane is the row's plane.
double ownOffset[3] = {0.0, 0.0, 0.0};

}  // namespace

double RowOffset(int focus) {
    if (SpotWindowOpen(KindOf(focus))) return observationPlaneZ[focus] - NominalPlane(focus);
    return ownOffset[focus];
}

void SetRowOffset(int focus, double offset) {
    ownOffset[focus] = offset;
    MoveObservationPlane(KindOf(focus), NominalPlane(focus) + offset);
    // Every window that shows the current planes follows, whether or not a
    // spot window holds the plane.
    NotifySpotPlanesChanged();
}

// "+1.2e-06 R, beyond the focus": the light travels towards +z at both foci,
// so a positive offset lies past the focus, away from the last mirror.
std::string OffsetWords(double offset, const LengthUnit& unit) {
    // A best focus found on the nominal plane lands there up to rounding.
    if (std::fabs(offset) < kNominalTolerance) return "at the nominal plane";
    return fmt::format("{:+.3g} {}, {}", offset * unit.perModelUnit, unit.name,
                       offset > 0.0 ? "beyond the focus" : "inside the focus");
}

SpotMatrix CurrentPlanesMatrix() {
    SpotMatrix m;
    const ReportUnits units;
    m.unit = units.spot();
    m.title = "Spot matrix: F1 and F2 on the rows' planes";
    m.scalePerRow = true;
    const std::vector<SpotBundle> bundles = SpotBundles(ModelScene());
    m.ringCount = bundles.empty() ? 1 : bundles.front().table->count;
    for (int focus : kFoci) {
        const double offset = RowOffset(focus);
        const double planeZ = NominalPlane(focus) + offset;
        const double airy = AiryRadius(focus);
        SpotMatrixRow row;
        row.focus = focus;
        // Short lines: the label column is narrow.
        row.label = {FocusName(focus)};
        if (std::fabs(offset) < kNominalTolerance) {
            row.label.push_back("nominal plane");
        } else {
            row.label.push_back(
                fmt::format("{:+.3g} {}", offset * m.unit.perModelUnit, m.unit.name));
            row.label.push_back(offset > 0.0 ? "beyond focus" : "inside focus");
        }
        row.label.push_back(fmt::format("Airy r {}", FormatLength(airy, m.unit)));
        row.label.push_back(fmt::format("N = {:.3g}", FNumber(focus)));
        if (SpotWindowOpen(KindOf(focus))) row.label.push_back("(spot window)");
        for (const SpotBundle& b : bundles) {
            SpotPanel p;
            p.spots = SpotsOfBundle(*b.table, SpotStageOf(focus), planeZ);
            const int rays = b.table->count * b.table->used;
            p.statistics = StatisticsOfSpots(p.spots, rays, airy, ChiefRayOf(*b.table));
            p.title = fmt::format("{}, {} rays", BundleName(b), p.statistics.spots);
            row.panels.push_back(std::move(p));
        }
        m.rows.push_back(std::move(row));
    }
    return m;
}

FigurePage CurrentPlanesFigure() {
    const SpotMatrix m = CurrentPlanesMatrix();
    return CaptionedFigure(
        {SpotMatrixWidth(m), SpotMatrixHeight(m), [m](Canvas& c) { DrawSpotMatrix(c, m); }},
        FigureCaption(ShownDesignLabel()));
}

std::string CurrentPlanesText() {
    const SpotMatrix m = CurrentPlanesMatrix();
    const std::vector<SpotBundle> bundles = SpotBundles(ModelScene());
    std::string out =
        "\nSpots on the current planes (the Spot Matrix's rows; radii about the centroid)\n";
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const int focus = kFoci[i];
        out += fmt::format("  {}: {}\n", FocusName(focus), OffsetWords(RowOffset(focus), m.unit));
        out += fmt::format("    {:<16} {:>5} {:>12} {:>12} {:>8} {:>8}\n", "bundle", "spots",
                           fmt::format("RMS [{}]", m.unit.name),
                           fmt::format("GEO [{}]", m.unit.name), "RMS/Airy", "GEO/Airy");
        for (size_t j = 0; j < m.rows[i].panels.size() && j < bundles.size(); ++j) {
            const SpotStatistics& s = m.rows[i].panels[j].statistics;
            if (s.spots == 0) {
                out += fmt::format("    {:<16} {:>5} no spots\n", BundleName(bundles[j]), s.spots);
                continue;
            }
            out += fmt::format("    {:<16} {:>5} {:>12.4g} {:>12.4g} {:>8.3f} {:>8.3f}\n",
                               BundleName(bundles[j]), s.spots, s.rmsRadius * m.unit.perModelUnit,
                               s.geometricRadius * m.unit.perModelUnit, s.rmsInAiry,
                               s.geometricInAiry);
        }
    }
    return out;
}
