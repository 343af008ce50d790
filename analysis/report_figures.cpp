// Turns the spot analysis into the descriptions the figure code draws.
#include "analysis/report_figures.h"

#include <fmt/format.h>

#include "analysis/section_figure.h"
#include "analysis/through_focus_figure.h"
#include "model/records.h"

namespace {

// The total passed to the statistics is rings times rays in use, counted from the table and not
// from the spots, so rays that were lost still count as launched. The plane at planeZ decides
// where the spots are taken; the Airy radius only scales the statistics.
SpotPanel PanelOf(const SpotBundle& b, int focus, double planeZ, double airyRadius,
                  std::string title) {
    SpotPanel p;
    p.title = std::move(title);
    p.spots = SpotsOfBundle(*b.table, SpotStageOf(focus), planeZ);
    p.statistics = StatisticsOfSpots(p.spots, b.table->count * b.table->used, airyRadius,
                                     ChiefRayOf(*b.table));
    return p;
}

// The first bundle's table stands for all of them. Without bundles the answer is 1, since front()
// on an empty vector is undefined.
int RingCount(const SpotAnalysis& spots) {
    return spots.bundles.empty() ? 1 : spots.bundles.front().table->count;
}

// The sign is printed for positive offsets too, so a plane beyond the nominal one reads
// differently from one before it; the nominal plane itself shows as +0.
std::string SignedLength(double modelLength, const LengthUnit& unit) {
    return fmt::format("{:+.3g} {}", modelLength * unit.perModelUnit, unit.name);
}

// The scale, the design's wavelength, and the wavelength that the Airy
// circles drawn (the spot windows' fixed product) stand for at that scale.
std::string UnitNote(const ReportUnits& units) {
    // Both forms of the note begin with a semicolon because the callers append it to text already
    // inside the parentheses of a title.
    const std::string airy =
        fmt::format("Airy radii for λ = {:.4g} nm", AiryProductWavelengthNm(units));
    return units.physical() ? fmt::format("; R = {:g} mm, λ = {:g} nm; {}", units.radiusMm,
                                          units.wavelengthNm, airy)
                            : fmt::format("; lengths in R; λ = {:g} nm at R = {:g} mm; {}",
                                          units.wavelengthNm, units.scaleMm, airy);
}

}  // namespace

SpotMatrix NominalSpotMatrix(const SpotAnalysis& spots, const ReportUnits& units) {
    SpotMatrix m;
    m.title = fmt::format("Spot diagrams on the nominal focal planes (bundle pattern {}{})",
                          spots.pattern, UnitNote(units));
    m.unit = units.spot();
    m.ringCount = RingCount(spots);
    // In pattern 3 the rows of a ray table are diameters, not rings; the text report words them by
    // the same test.
    m.diameters = spots.pattern == 3;
    m.scalePerRow = true;
    for (const FocusAnalysis& f : spots.focus) {
        SpotMatrixRow row;
        row.focus = f.index;
        row.label = {FocusName(f.index),
                     fmt::format("Airy r {}", FormatLength(f.airyRadius, m.unit)),
                     fmt::format("N = {:.3g}", f.fNumber), "one scale per row"};
        for (const SpotBundle& b : spots.bundles) {
            row.panels.push_back(PanelOf(b, f.index, f.nominalZ, f.airyRadius, BundleName(b)));
        }
        m.rows.push_back(std::move(row));
    }
    return m;
}

SpotMatrix ThroughFocusSpotMatrix(const SpotAnalysis& spots, int focus, const ReportUnits& units,
                                  int columns) {
    // Foci are numbered from 1 and stored from 0, so focus must be at least 1 and no more than the
    // number analysed. The sweep must have been run as well, because the curves are read by bundle
    // index below.
    const FocusAnalysis& f = spots.focus[focus - 1];
    SpotMatrix m;
    m.title =
        fmt::format("Through focus at {}: spots on planes about the nominal plane (one scale{})",
                    FocusName(focus), UnitNote(units));
    m.unit = units.spot();
    m.ringCount = RingCount(spots);
    m.diameters = spots.pattern == 3;
    m.scalePerRow = false;
    const std::vector<double> offsets = SweepOffsets(f.sweep);
    const int n = static_cast<int>(offsets.size());
    for (size_t i = 0; i < spots.bundles.size(); ++i) {
        const SpotBundle& b = spots.bundles[i];
        SpotMatrixRow row;
        row.focus = focus;
        // A negative bundle number marks the display bundle, which is labelled by name; the others
        // are labelled by their field angle.
        row.label = {b.bundle < 0 ? "display" : FieldLabel(b.thetaDegrees),
                     b.bundle < 0 ? "bundle" : "field",
                     f.curves[i].samples.empty()
                         ? std::string("no spots")
                         : fmt::format("best {}", SignedLength(f.curves[i].best.offset, m.unit))};
        // Columns symmetric about the nominal plane, a whole number of steps apart.
        const int half = columns / 2;
        // Integer division keeps the outer columns inside the sweep. With 41 planes and 7 columns,
        // half is 3 and spacing is 20 / 3 = 6, so the planes shown are 2, 8, 14, 20, 26, 32 and
        // 38, with the nominal plane 20 in the middle. An even column count gives one panel more
        // than asked, because the middle one is always added.
        const int spacing = half > 0 ? (n / 2) / half : 0;
        // An empty sweep yields a row with its label but no panels, and offsets is never indexed.
        for (int c = -half; c <= half && n > 0; ++c) {
            const int k = n / 2 + c * spacing;
            row.panels.push_back(PanelOf(b, focus, f.nominalZ + offsets[k], f.airyRadius,
                                         SignedLength(offsets[k], m.unit)));
        }
        m.rows.push_back(std::move(row));
    }
    return m;
}

std::string FigureCaption(const DesignLabel& design) { return "Design: " + DesignCaption(design); }

std::vector<std::string> ReportFigureNames() {
    // These must stay in step with the names ReportFigures passes to add, where the F1 and F2
    // endings come from FocusName. The list is the full set: without bundles only the section is
    // drawn, and without a sweep the three through-focus figures are left out.
    return {"spot-matrix", "through-focus-F1", "through-focus-F2", "through-focus-curves",
            "section"};
}

std::vector<NamedFigure> ReportFigures(const DesignLabel& design, const Scene& scene,
                                       const SpotAnalysis& spots, const ReportUnits& units) {
    std::vector<NamedFigure> figures;
    const std::string caption = FigureCaption(design);
    // Every figure goes through here, so none can miss the design's caption. The drawing is moved
    // into the page, which is drawn after this function has returned; the lambdas therefore
    // capture their figure by value.
    auto add = [&](std::string name, double w, double h, FigureDrawing draw) {
        figures.push_back({std::move(name), CaptionedFigure({w, h, std::move(draw)}, caption)});
    };
    if (!spots.bundles.empty()) {
        const SpotMatrix nominal = NominalSpotMatrix(spots, units);
        add("spot-matrix", SpotMatrixWidth(nominal), SpotMatrixHeight(nominal),
            [nominal](Canvas& c) { DrawSpotMatrix(c, nominal); });
        // The first focus answers for both: the sweep is taken to cover either all foci or none.
        if (!spots.focus[0].curves.empty()) {
            for (int focus = 1; focus <= 2; ++focus) {
                const SpotMatrix m = ThroughFocusSpotMatrix(spots, focus, units, 7);
                add(fmt::format("through-focus-{}", FocusName(focus)), SpotMatrixWidth(m),
                    SpotMatrixHeight(m), [m](Canvas& c) { DrawSpotMatrix(c, m); });
            }
            const ThroughFocusPlot plot = ThroughFocusPlotOf(spots, units);
            add("through-focus-curves", ThroughFocusPlotWidth(), ThroughFocusPlotHeight(),
                [plot](Canvas& c) { DrawThroughFocusPlot(c, plot); });
        }
    }
    // The section comes from the scene and not from the spots, so it is drawn even when no ray
    // bundle was analysed.
    const SectionDrawing section = SectionOfModel(scene, units);
    add("section", SectionWidth(section), SectionHeight(section),
        [section](Canvas& c) { DrawSection(c, section); });
    return figures;
}
