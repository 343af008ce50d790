// The section is drawn with one scale on both axes, so the figure's aspect is
// the telescope's own.
#include "analysis/section_figure.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/plot_axes.h"
#include "model/ray_tables.h"
#include "model/records.h"

namespace {

// Builds a scale drawing of the telescope's mirrors, rays and axis points, then paints it on a
// canvas. SectionOfModel gathers everything into a SectionDrawing, reading the global ProfileFan
// and Surfaces as well as the scene, so the model must be built before it is called. The size
// functions and DrawSection then work from that drawing alone. Two windows of the same data are
// plotted one above the other, and both sizing and drawing derive them through WholeWindow and
// RelayWindow, which keeps the page height and the layout in step.
constexpr int kProfileSampling = 16;  // every 16th fan ray, and the rim ray
constexpr double kPlotWidth = 860.0;
constexpr double kLeft = 70.0;
constexpr double kTop = 64.0;
constexpr double kLegendHeight = 70.0;

// Indexed by surface number, so entry 0 is an empty filler.
const char* const kMirrorNames[5] = {"", "primary", "secondary", "tertiary", "quaternary"};
const Colour kMirrorColour = {0.05, 0.15, 0.55};
const Colour kRayColour = {0.85, 0.45, 0.0};
const Colour kAxisColour = {0.45, 0.45, 0.45};
const Colour kFocusColour = {0.8, 0.1, 0.1};

// Fan rays inside the aperture, sampled, with the rim ray last.
std::vector<int> ProfileSamples() {
    std::vector<int> samples;
    for (int i = 0; i < ProfileFan.used; i += kProfileSampling) samples.push_back(i);
    // With 40 used rays the loop gives 0, 16, 32 and this adds 39; with 33 it already ends on 32
    // and nothing is added twice. The test on `used` comes first because back() on an empty vector
    // is undefined.
    if (ProfileFan.used > 0 && samples.back() != ProfileFan.used - 1) {
        samples.push_back(ProfileFan.used - 1);
    }
    return samples;
}

// Appends two pieces, the upper half and then the lower. The labels in DrawSectionPlot rely on
// that order, and on finding no pieces at all when there is no fan.
void AddMirror(SectionDrawing& s, int k, double dz) {
    if (ProfileFan.count == 0 || !ProfileFan.rings[0]) return;
    const RayRecord* fan = ProfileFan.rings[0];
    // The primary's mesh starts at its inner edge (the hole); the others at the axis.
    const double inner = k == 1 ? Surfaces[1].innerRadius : 0.0;
    for (double side : {1.0, -1.0}) {
        std::vector<SectionPoint> piece;
        for (int i : ProfileSamples()) {
            const Vec3& p = fan[i].stages[k].position;
            if (std::fabs(p.y) < inner) continue;
            // Taking |y| puts a fan ray on the upper piece even where it meets the mirror below
            // the axis, so one fan serves both halves.
            piece.push_back({p.z + dz, side * std::fabs(p.y)});
        }
        s.mirrors[k].push_back(std::move(piece));
    }
}

// Display rays with x = 0 at the entrance lie in the meridional plane.
void AddMeridionalRays(SectionDrawing& s, const RayTable* table, double dz) {
    // Without a display bundle the figure still shows the mirrors and the axis points.
    if (!table) return;
    const double aperture = Surfaces[1].semiAperture;
    bool axisRayDrawn = false;
    for (int r = 0; r < table->count; ++r) {
        for (int j = 0; j < table->used; ++j) {
            const RayRecord& ray = table->rings[r][j];
            if (ray.status == 0) continue;
            const Vec3& start = ray.stages[0].position;
            // The tolerance scales with the aperture, so rounding in x does not drop a meridional
            // ray whatever the model's size: a semi-aperture of 2000 allows 2e-6.
            if (std::fabs(start.x) > 1e-9 * aperture) continue;
            const bool onAxis = std::fabs(start.y) <= 1e-9 * aperture;
            // The flag outlives both loops, so an axis ray repeated in several rings is drawn
            // once. A repeat with status 0 is skipped earlier and does not use up the flag.
            if (onAxis && axisRayDrawn) continue;
            axisRayDrawn = axisRayDrawn || onAxis;
            std::vector<SectionPoint> line;
            for (int k = 0; k < kStageCount; ++k) {
                line.push_back({ray.stages[k].position.z + dz, ray.stages[k].position.y});
            }
            s.rays.push_back(std::move(line));
        }
    }
}

// A window of the section: its data range in model units.
struct SectionWindow {
    double zMin, zMax, yMax;
};

// Canvas points per model unit. A window 8600 long gives 0.1, and with yMax 1000 the plot is 200
// high. zMax must exceed zMin.
double Scale(const SectionWindow& w) { return kPlotWidth / (w.zMax - w.zMin); }
double PlotHeight(const SectionWindow& w) { return 2.0 * w.yMax * Scale(w); }

// The largest z and |y| of the profiles of mirrors first to last, and those given.
void WidenToMirrors(const SectionDrawing& s, int first, int last, double& zMax, double& yMax) {
    // The limits only grow from the caller's starting values, and a mirror without pieces leaves
    // them as they are.
    for (int k = first; k <= last; ++k) {
        for (const auto& piece : s.mirrors[k]) {
            for (const SectionPoint& p : piece) {
                zMax = std::max(zMax, p.z);
                yMax = std::max(yMax, std::fabs(p.y));
            }
        }
    }
}

SectionWindow WholeWindow(const SectionDrawing& s) { return {s.zMin, s.zMax, s.yMax}; }

// From just before F1 to the tertiary, as high as the tertiary's rim: the relay
// of mirrors 3 and 4, too small to read in the whole section.
SectionWindow RelayWindow(const SectionDrawing& s) {
    // Starting from F2 keeps that focus in the window even when it lies beyond both mirrors.
    double zMax = s.f2Z, yMax = 0.0;
    WidenToMirrors(s, 3, 4, zMax, yMax);
    // With F1 at 1000 and zMax at 2000 the margin is 60, so the window runs from 940 to 2060.
    const double margin = 0.06 * (zMax - s.f1Z);
    return {s.f1Z - margin, zMax + margin, yMax * 1.3};
}

void DrawSectionPlot(Canvas& c, const SectionDrawing& s, const SectionWindow& w, double top,
                     const std::string& title, bool whole) {
    const double k = s.unit.perModelUnit;
    // The frame's ranges are in the layout unit while its height was found in model units. The
    // factor k multiplies both axes, so it cancels and the scales stay equal.
    const PlotFrame f = {kLeft,      top,        kPlotWidth,  PlotHeight(w),
                         w.zMin * k, w.zMax * k, -w.yMax * k, w.yMax * k};
    auto at = [&](double z, double y) { return f.Map(z * k, y * k); };
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({kLeft, top - 30.0}, title, whole ? 12.0 : 10.0, HAlign::Left, VAlign::Bottom);
    DrawAxes(c, f, fmt::format("z [{}] from the primary's centre of curvature", s.unit.name),
             fmt::format("y [{}]", s.unit.name), 12);

    // Rays and mirrors are drawn whole in both plots, and the clip cuts them to the window.
    // Without it the relay plot would spill the rest of the telescope over its neighbour. The axes
    // come before it and the names after Unclip, as their text may lie outside the frame.
    c.Clip(f.left, f.top, f.width, f.height);
    c.SetColour(kAxisColour);
    c.SetLineWidth(0.6);
    c.SetDashed(true);
    c.Line(at(w.zMin, 0.0), at(w.zMax, 0.0));
    c.SetDashed(false);
    c.SetColour(kRayColour);
    c.SetLineWidth(0.5);
    for (const auto& ray : s.rays) {
        std::vector<CanvasPoint> line;
        for (const SectionPoint& p : ray) line.push_back(at(p.z, p.y));
        c.Polyline(line);
    }
    c.SetColour(kMirrorColour);
    c.SetLineWidth(2.0);
    // Drawn after the rays so that the thicker profiles stay visible on top of them.
    for (int m = 1; m <= 4; ++m) {
        for (const auto& piece : s.mirrors[m]) {
            std::vector<CanvasPoint> line;
            for (const SectionPoint& p : piece) line.push_back(at(p.z, p.y));
            c.Polyline(line);
        }
    }

    c.Unclip();

    // Mirror names beside their rims (the quaternary's below it in the whole
    // section, clear of the tertiary's rays), marks on the axis.
    for (int m = whole ? 1 : 3; m <= 4; ++m) {
        // Both pieces keep the same fan rays, so if the first has points the second does too, and
        // back() below is valid for either.
        if (s.mirrors[m].size() < 2 || s.mirrors[m][0].empty()) continue;
        const bool below = whole && m == 4;
        // The last point belongs to the outermost fan ray, because ProfileSamples ends with it;
        // piece 1 is the lower half.
        const SectionPoint rim = s.mirrors[m][below ? 1 : 0].back();
        const CanvasPoint p = at(rim.z, rim.y);
        c.SetColour(kMirrorColour);
        const bool right = whole && m == 1;
        c.Text({p.x + (right ? 4.0 : -4.0), below ? p.y + 6.0 : p.y - 6.0},
               fmt::format("M{} {}", m, kMirrorNames[m]), 8.5, right ? HAlign::Left : HAlign::Right,
               below ? VAlign::Top : VAlign::Bottom);
    }
    struct Mark {
        double z;
        const char* name;
        bool below;
    };
    const Mark marks[] = {{s.primaryCentreZ, "C (centre of M1)", true},
                          {s.primaryFocusZ, "primary focus", true},
                          {s.f1Z, "F1", true},
                          {s.f2Z, "F2", false}};
    for (const Mark& m : marks) {
        // Names are no longer clipped here, so a mark outside the window must be skipped or it
        // would land beyond the frame.
        if (m.z < w.zMin || m.z > w.zMax) continue;
        const CanvasPoint p = at(m.z, 0.0);
        c.SetColour(kFocusColour);
        c.Dot(p, 2.5);
        // The exact comparison is sound because both values are copies of the same field.
        c.Text({p.x, m.below ? p.y + 6.0 : p.y - 6.0}, m.name, 8.5,
               m.z == s.primaryCentreZ ? HAlign::Left : HAlign::Centre,
               m.below ? VAlign::Top : VAlign::Bottom);
    }
}

constexpr double kPlotGap = 90.0;  // axis title of one plot, title of the next

}  // namespace

SectionDrawing SectionOfModel(const Scene& scene, const ReportUnits& units) {
    // Every stored z gets this shift exactly once, so profiles, rays and marks share one frame.
    const double dz = scene.sceneShiftZ;
    SectionDrawing s;
    s.unit = units.layout();
    for (int k = 1; k <= 4; ++k) AddMirror(s, k, dz);
    AddMeridionalRays(s, scene.displayBundle, dz);
    s.f1Z = F1Z + dz;
    s.f2Z = scene.f2Z + dz;
    s.primaryFocusZ = PrimaryFocusZ + dz;
    s.primaryCentreZ = PrimaryCentreZ + dz;
    // The primary's semi-aperture is the least height, so the window does not collapse when no
    // profile was added.
    double zMax = s.f2Z, yMax = Surfaces[1].semiAperture;
    // Needs the profiles, so it must follow the AddMirror calls.
    WidenToMirrors(s, 1, 4, zMax, yMax);
    const double margin = 0.04 * (zMax - s.primaryCentreZ);
    // Taking in 0 keeps the entrance plane in view. With the centre at 0 and zMax 5000 the margin
    // is 200 and the window runs from -200 to 5200.
    s.zMin = std::min(0.0, s.primaryCentreZ) - margin;
    s.zMax = zMax + margin;
    s.yMax = yMax * 1.15;
    return s;
}

double SectionWidth(const SectionDrawing&) { return kLeft + kPlotWidth + 40.0; }
double SectionHeight(const SectionDrawing& s) {
    // These terms mirror the positions DrawSection uses; a change to the layout there must be made
    // here too, or the legend leaves the page.
    return kTop + PlotHeight(WholeWindow(s)) + kPlotGap + PlotHeight(RelayWindow(s)) +
           kLegendHeight;
}

void DrawSection(Canvas& c, const SectionDrawing& s) {
    const SectionWindow whole = WholeWindow(s), relay = RelayWindow(s);
    DrawSectionPlot(c, s, whole, kTop,
                    "Meridional section, to scale (rays of the display bundle in the y-z plane)",
                    true);
    // The relay's title stands 30 above its frame, which leaves 60 of the gap for the upper plot's
    // axis text.
    const double relayTop = kTop + PlotHeight(whole) + kPlotGap;
    DrawSectionPlot(c, s, relay, relayTop,
                    "The relay enlarged: F1, the tertiary M3, the quaternary M4 and F2", false);

    // Legend.
    const double y = relayTop + PlotHeight(relay) + 44.0;
    // Legend entries sit at fixed offsets from kLeft, so a longer text needs the entries after it
    // moved.
    c.SetColour(kMirrorColour);
    c.SetLineWidth(2.0);
    c.Line({kLeft, y}, {kLeft + 20.0, y});
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({kLeft + 25.0, y}, "mirror profiles", 8.5, HAlign::Left, VAlign::Middle);
    c.SetColour(kRayColour);
    c.SetLineWidth(0.8);
    c.Line({kLeft + 120.0, y}, {kLeft + 140.0, y});
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({kLeft + 145.0, y}, "rays from the entrance plane (z = 0) to F2", 8.5, HAlign::Left,
           VAlign::Middle);
    c.SetColour(kFocusColour);
    c.Dot({kLeft + 360.0, y}, 2.5);
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({kLeft + 367.0, y}, "points on the axis; equal scales on both axes of each plot", 8.5,
           HAlign::Left, VAlign::Middle);
}
