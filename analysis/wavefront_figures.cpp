// Turns the wavefront records into the descriptions that the raster and curve
// figures draw: lengths into the report's units, OPD maps onto a colour range
// symmetric about zero, the PSF into its logarithm over a window about the
// reference point.
#include "analysis/wavefront_figures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/curve_figure.h"
#include "analysis/raster_figure.h"
#include "model/constants.h"

namespace {

const Colour kLimit = {0.45, 0.45, 0.45};

// Any index other than 1 reads as F2. The text also ends the figure names, so it has to agree with
// the list in WavefrontFigureNames.
const char* Focus(const FocusWavefront& f) { return f.index == 1 ? "F1" : "F2"; }

// A negative bundle number marks an angle that no bundle of the scene was traced at.
std::string FieldTitle(const FieldSample& s) {
    return FieldLabel(s.thetaDegrees) + " field" +
           (s.bundle < 0 ? std::string(" (added)") : std::string());
}

// The result has one value per input in the same order, so it still pairs with its abscissae; a
// NaN stays NaN and keeps its place as a gap.
std::vector<double> Scaled(const std::vector<double>& values, double factor) {
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values) out.push_back(v * factor);
    return out;
}

// What the panel builders share during one call of WavefrontFigures. The analysis is held by
// reference, so a Context must not outlive it. `layout` is the unit of lengths on the pupil,
// `spot` that of lengths at the focus.
struct Context {
    const WavefrontAnalysis& w;
    LengthUnit layout, spot;
    PictureCaption caption;
};

RasterPanel OpdPanel(const Context& c, const FieldWavefront& fw) {
    RasterPanel p;
    p.title = FieldTitle(fw.field);
    p.notes = {fmt::format("RMS {:.3g}, PV {:.3g} waves; without tilt {:.3g}, {:.3g}", fw.rmsWaves,
                           fw.pvWaves, fw.rmsNoTiltWaves, fw.pvNoTiltWaves),
               fmt::format("Strehl {:.4f} (Maréchal {:.4f})", fw.strehl, fw.marechal)};
    p.columns = p.rows = fw.opd.samples;
    p.values = fw.opd.opdWaves;
    p.halfWidth = fw.opd.halfWidth * c.layout.perModelUnit;
    // The largest finite magnitude sets both ends of the bar, so zero falls on its middle: values
    // from -0.3 to 0.2 waves give a bar from -0.3 to 0.3. Blocked points are NaN and must be left
    // out of the search, but they stay in the values.
    double extent = 0.0;
    for (double v : p.values) {
        if (std::isfinite(v)) extent = std::max(extent, std::fabs(v));
    }
    p.bar = {ColourScaleKind::Diverging, -extent, extent, "OPD [waves]"};
    return p;
}

// The PSF over ±reach λN about the reference point (within the image), as
// log10 of the intensity, floored kPsfDecades below 1.
RasterPanel PsfPanel(const FieldWavefront& fw, double reach) {
    RasterPanel p;
    p.title = FieldTitle(fw.field);
    p.notes = {fmt::format("Strehl {:.4f}", fw.strehl)};
    const ImageMap& image = fw.psf;
    p.bar = {ColourScaleKind::Sequential, -kPsfDecades, 0.0, "log₁₀ I/I₀"};
    // These radii are in λN like the panel's half-width, so they need no scaling by wavelength or
    // f-number.
    p.rings = {kAiryFirstZero, 2.2331305943815286, 3.2383154841662362};
    // Without an image the panel keeps its title, bar and rings but holds no samples. The spacing
    // is tested in the negated form so that a NaN is caught too, before the division below.
    if (image.size == 0 || !(image.spacing > 0.0)) return p;
    const int centre = image.size / 2;
    // The window has an odd number of samples, with the reference point on the middle one, and
    // centre - 1 keeps it inside the image. For size 193 and spacing 0.5, centre is 96; a reach of
    // 10 gives half = 20 and so 41 columns.
    const int half = std::min(centre - 1, static_cast<int>(reach / image.spacing));
    p.columns = p.rows = 2 * half + 1;
    // Measured to the outer edge of the last sample, not to its centre, as the OPD map's
    // half-width is: half = 20 at spacing 0.5 gives 10.25 λN.
    p.halfWidth = (half + 0.5) * image.spacing;
    for (int j = centre - half; j <= centre + half; ++j) {
        for (int i = centre - half; i <= centre + half; ++i) {
            const double v = image.intensity[static_cast<size_t>(j) * image.size + i];
            // The floor is applied before the logarithm because an intensity of zero would give
            // minus infinity. Anything fainter lands exactly on the low end of the bar, and an
            // intensity of 1 lands on 0.
            p.values.push_back(std::log10(std::max(v, std::pow(10.0, -kPsfDecades))));
        }
    }
    return p;
}

// How far from the reference point a focus's PSF pictures reach, in λN: the
// Airy pattern's first rings, or half as far again as the widest geometric
// 80 % radius of its fields, whichever is larger.
double PsfReach(const WavefrontAnalysis& w, const FocusWavefront& f) {
    // The radii are in model units and the pictures in λN, so each radius is divided by this
    // length before it is compared with the default reach.
    const double lambdaN = w.wavelength * f.fNumbers.working;
    double reach = kPsfHalfWidthLambdaN;
    for (const FieldWavefront& fw : f.fields) {
        const double r80 = fw.geometricEnergy.r80 / lambdaN;
        // A radius the curve never reaches is NaN and must not enter the maximum. An 80 % radius
        // of 8 λN asks for a reach of 12 λN. PsfPanel still cuts the result to the image it has.
        if (fw.detailed && std::isfinite(r80)) reach = std::max(reach, 1.5 * r80);
    }
    return reach;
}

// "1.23 µm", or "-" for a radius the curve never reaches.
std::string Radius(double modelLength, const LengthUnit& unit) {
    return std::isfinite(modelLength) ? FormatLength(modelLength, unit) : std::string("-");
}

// Frequencies in cycles/mm at the design's scale (known even where the
// report's lengths stay in R: a frequency per R means nothing to a designer).
CurvePanel MtfPanel(const Context& c, const FieldWavefront& fw) {
    // Without a positive scale the frequencies stay in cycles per R, and the axis title follows
    // the same flag.
    const bool mm = c.w.scaleMm > 0.0;
    // A frequency converts by the inverse of the length factor: at R = 1000 mm, 5000 cycles per R
    // become 5 cycles per mm.
    const double perUnit = mm ? 1.0 / c.w.scaleMm : 1.0;  // cycles per R to per mm
    CurvePanel p;
    p.title = FieldTitle(fw.field);
    p.xTitle = fmt::format("spatial frequency [cycles/{}]", mm ? "mm" : "R");
    p.yTitle = "modulation";
    const std::vector<double> nu = Scaled(fw.mtf.frequency, perUnit);
    // All three curves share the one frequency axis, so their values must have its length and
    // order. The limit drawn is the one along the tangential direction.
    p.curves = {{"tangential", nu, fw.mtf.tangential, CurveColour(0)},
                {"sagittal", nu, fw.mtf.sagittal, CurveColour(1)},
                {"diffraction limit", nu, fw.mtf.limitTangential, kLimit, true}};
    p.yMin = 0.0;
    p.yMax = 1.0;
    return p;
}

CurvePanel EnergyPanel(const Context& c, const FieldWavefront& fw) {
    const double k = c.spot.perModelUnit;
    CurvePanel p;
    // These are already in the spot unit, for the guides and the axis range. The title is given
    // the unscaled radii instead, because FormatLength applies the unit itself and would otherwise
    // scale them twice.
    const double d50 = fw.diffractionEnergy.r50 * k, d80 = fw.diffractionEnergy.r80 * k;
    p.title = fmt::format("{}: r50 {}, r80 {}", FieldTitle(fw.field),
                          Radius(fw.diffractionEnergy.r50, c.spot),
                          Radius(fw.diffractionEnergy.r80, c.spot));
    p.xTitle = fmt::format("radius [{}]", c.spot.name);
    p.yTitle = "encircled energy";
    p.curves = {{"diffraction", Scaled(fw.diffractionEnergy.radius, k),
                 fw.diffractionEnergy.fraction, CurveColour(0)},
                {"geometric", Scaled(fw.geometricEnergy.radius, k), fw.geometricEnergy.fraction,
                 CurveColour(1)}};
    // The first member tells the two kinds of guide apart: false goes with a level of the energy
    // fraction, true with a radius, which is added below only when the curve reaches it.
    p.guides = {{false, 0.5, "50 %"}, {false, 0.8, "80 %"}};
    for (double r : {d50, d80}) {
        if (std::isfinite(r)) p.guides.push_back({true, r, ""});
    }
    // Out to a little beyond the larger 80 % radius, where the curves flatten.
    const double reach =
        std::max(std::isfinite(d80) ? d80 : 0.0,
                 std::isfinite(fw.geometricEnergy.r80 * k) ? fw.geometricEnergy.r80 * k : 0.0);
    if (reach > 0.0) p.xMax = 2.5 * reach;
    p.xMin = 0.0;
    p.yMin = 0.0;
    p.yMax = 1.0;
    return p;
}

// The context is not needed, as both axes are free of length units, but the parameter has to stay
// for the function to fit FieldPanel.
CurvePanel OpdFanPanel(const Context&, const FieldWavefront& fw) {
    CurvePanel p;
    p.title = FieldTitle(fw.field);
    p.xTitle = "pupil coordinate";
    p.yTitle = "OPD [waves]";
    p.curves = {{"tangential", fw.tangentialFan.pupil, fw.tangentialFan.opdWaves, CurveColour(0)},
                {"sagittal", fw.sagittalFan.pupil, fw.sagittalFan.opdWaves, CurveColour(1)}};
    p.xMin = -1.0;
    p.xMax = 1.0;
    return p;
}

// Only the transverse offsets are lengths and get scaled; the pupil coordinate is a fraction of
// the half-width and is passed on as it is. Rays blocked in the pupil remain NaN in both fans.
CurvePanel RayFanPanel(const Context& c, const FieldWavefront& fw) {
    const double k = c.spot.perModelUnit;
    CurvePanel p;
    p.title = FieldTitle(fw.field);
    p.xTitle = "pupil coordinate";
    p.yTitle = fmt::format("transverse aberration [{}]", c.spot.name);
    p.curves = {
        {"tangential", fw.tangentialFan.pupil, Scaled(fw.tangentialFan.transverse, k),
         CurveColour(0)},
        {"sagittal", fw.sagittalFan.pupil, Scaled(fw.sagittalFan.transverse, k), CurveColour(1)}};
    p.xMin = -1.0;
    p.xMax = 1.0;
    return p;
}

using FieldPanel = CurvePanel (*)(const Context&, const FieldWavefront&);

// Builds one panel per detailed field by calling `make`, in the order of f.fields, that is by
// increasing field angle. The choice of curve lies wholly in `make`, so a new kind of per-field
// figure needs only another function of the FieldPanel form.
CurveFigure PerField(const Context& c, const FocusWavefront& f, const std::string& title,
                     FieldPanel make, const std::string& sampling) {
    CurveFigure figure;
    figure.title = fmt::format("{}: {}", Focus(f), title);
    figure.caption = c.caption;
    // An empty text keeps the caption's own sampling note, the size of the pupil grid; the fans
    // replace it with theirs.
    if (!sampling.empty()) figure.caption.sampling = sampling;
    for (const FieldWavefront& fw : f.fields) {
        // Added angles have no MTF, energy curves or fans, so they would give empty panels.
        if (fw.detailed) figure.panels.push_back(make(c, fw));
    }
    return figure;
}

// One line per field bundle, a dot at its best plane.
CurveFigure ThroughFocus(const Context& c) {
    const double k = c.spot.perModelUnit;
    CurveFigure figure;
    figure.title = "Through focus: Strehl ratio and RMS wavefront against the plane";
    figure.caption = c.caption;
    figure.columns = 2;  // a row per focus
    for (const FocusWavefront& f : c.w.focus) {
        CurvePanel strehl, rms;
        strehl.title = fmt::format("{}: Strehl ratio (dots: best plane)", Focus(f));
        rms.title = fmt::format("{}: RMS wavefront", Focus(f));
        for (CurvePanel* p : {&strehl, &rms}) {
            p->xTitle = fmt::format("plane offset from the nominal plane [{}]", c.spot.name);
        }
        strehl.yTitle = "Strehl ratio";
        rms.yTitle = "RMS wavefront [waves]";
        strehl.yMin = 0.0;
        strehl.yMax = 1.0;
        // Counts the fields drawn, not those skipped, so the colours run on without gaps. It
        // restarts for each focus, and one colour serves a field's two curves and its dot.
        int series = 0;
        for (const FieldWavefront& fw : f.fields) {
            if (!fw.detailed) continue;
            const Colour colour = CurveColour(series++);
            const std::vector<double> x = Scaled(fw.focusOffsets, k);
            strehl.curves.push_back({FieldLabel(fw.field.thetaDegrees), x, fw.focusStrehl, colour});
            rms.curves.push_back({FieldLabel(fw.field.thetaDegrees), x, fw.focusRmsWaves, colour});
            // The dot lies on the parabola fitted through the best sample and its neighbours, so
            // it may fall between two planes. When the best sample is an end of the sweep, the dot
            // sits on that end.
            Curve best{"", {fw.bestStrehlOffset * k}, {fw.bestStrehl}, colour};  // no legend entry
            best.dots = true;
            strehl.curves.push_back(best);
        }
        // The order matters: with two columns, pushing Strehl and then RMS for each focus puts F1
        // on the first row and F2 on the second.
        figure.panels.push_back(strehl);
        figure.panels.push_back(rms);
    }
    return figure;
}

// Per focus: RMS wavefront, Strehl and the best planes against field angle,
// through every field angle (the bundles' and the added ones).
CurveFigure FieldCurves(const Context& c) {
    const double k = c.spot.perModelUnit;
    CurveFigure figure;
    figure.title = "Across the field: RMS wavefront, Strehl ratio and field curvature";
    figure.caption = c.caption;
    for (const FocusWavefront& f : c.w.focus) {
        // An added angle has no bundle and so no bundle's RMS-spot plane:
        // that curve runs through the bundles' angles only.
        std::vector<double> angle, rms, rmsNoTilt, strehl, marechal, bestStrehl, bestPupilSpot;
        std::vector<double> spotAngle, bestSpot;
        // Fields are not filtered by `detailed` here, because these figures are measured for the
        // added angles as well. Every vector but the last pair gets one entry per field and so
        // shares `angle` as its abscissa.
        for (const FieldWavefront& fw : f.fields) {
            angle.push_back(fw.field.thetaDegrees * kArcminPerDegree);
            rms.push_back(fw.rmsWaves);
            rmsNoTilt.push_back(fw.rmsNoTiltWaves);
            strehl.push_back(fw.strehl);
            marechal.push_back(fw.marechal);
            bestStrehl.push_back(fw.bestStrehlOffset * k);
            bestPupilSpot.push_back(fw.bestPupilSpotOffset * k);
            // The offset is NaN where no bundle supplies a plane. Angle and offset are pushed
            // together so that the pair stays equally long, and angle.back() is this field's angle
            // because it was pushed at the top of the loop.
            if (std::isfinite(fw.bestSpotOffset)) {
                spotAngle.push_back(angle.back());
                bestSpot.push_back(fw.bestSpotOffset * k);
            }
        }
        // The settings common to the three panels of a focus. It captures f and c by reference and
        // is used only within this pass of the loop.
        auto panel = [&](std::string title, std::string y) {
            CurvePanel p;
            p.title = fmt::format("{}: {}", Focus(f), title);
            p.xTitle = "field angle [′]";
            p.yTitle = std::move(y);
            p.xMin = 0.0;
            return p;
        };
        CurvePanel a = panel("RMS wavefront", "RMS [waves]");
        a.curves = {{"as traced", angle, rms, CurveColour(0), false, true},
                    {"without tilt", angle, rmsNoTilt, CurveColour(1), true, true}};
        CurvePanel b = panel("Strehl ratio", "Strehl ratio");
        b.curves = {{"from the PSF", angle, strehl, CurveColour(0), false, true},
                    {"Maréchal", angle, marechal, CurveColour(1), true, true}};
        b.yMin = 0.0;
        b.yMax = 1.0;
        CurvePanel d =
            panel("best plane", fmt::format("offset from the nominal plane [{}]", c.spot.name));
        d.curves = {{"best Strehl", angle, bestStrehl, CurveColour(0), false, true},
                    {"RMS spot (pupil)", angle, bestPupilSpot, CurveColour(1), true, true},
                    {"RMS spot (bundle)", spotAngle, bestSpot, CurveColour(2), true, true}};
        figure.panels.push_back(a);
        figure.panels.push_back(b);
        figure.panels.push_back(d);
    }
    return figure;
}

// The size is taken now and the drawing is left for later. The closure captures the figure by
// value, since the local one is gone by the time the returned entry is drawn.
void AddRaster(std::vector<NamedFigure>& out, std::string name, RasterFigure figure) {
    const double w = RasterFigureWidth(figure), h = RasterFigureHeight(figure);
    out.push_back({std::move(name), {w, h, [figure](Canvas& c) { DrawRasterFigure(c, figure); }}});
}

// The same arrangement for curve figures: size first, then a closure that owns its copy of the
// figure.
void AddCurves(std::vector<NamedFigure>& out, std::string name, CurveFigure figure) {
    const double w = CurveFigureWidth(figure), h = CurveFigureHeight(figure);
    out.push_back({std::move(name), {w, h, [figure](Canvas& c) { DrawCurveFigure(c, figure); }}});
}

}  // namespace

// Gives the names without needing an analysis: six kinds for each of two foci and two figures for
// both, 14 in all. The names and their order repeat what WavefrontFigures pushes, so a figure
// added, renamed or moved there has to be changed here too.
std::vector<std::string> WavefrontFigureNames() {
    std::vector<std::string> names;
    for (const char* focus : {"F1", "F2"}) {
        for (const char* kind :
             {"opd-map", "psf", "mtf", "encircled-energy", "opd-fans", "ray-fans"}) {
            names.push_back(fmt::format("{}-{}", kind, focus));
        }
    }
    names.push_back("through-focus-strehl");
    names.push_back("field-curves");
    return names;
}

// Expects an analysis that has been traced. With only the frame from WavefrontFrame no field is
// detailed, so the figures made per field come out with titles but no panels.
std::vector<NamedFigure> WavefrontFigures(const WavefrontAnalysis& w, const ReportUnits& units,
                                          const std::string& design) {
    const std::string pupil = fmt::format("pupil {} × {}", w.pupilSamples, w.pupilSamples);
    // The caption's sampling note starts as the pupil grid; every figure copies this caption, and
    // PerField may override the note in its own copy.
    const Context c = {w, units.layout(), units.spot(), {design, w.wavelengthNm, w.scaleMm, pupil}};
    std::vector<NamedFigure> out;
    for (const FocusWavefront& f : w.focus) {
        RasterFigure opd;
        opd.title = fmt::format("{}: OPD over the pupil (positive: the path is longer)", Focus(f));
        opd.caption = c.caption;
        opd.axisTitle = fmt::format("pupil x, y [{}]", c.layout.name);
        for (const FieldWavefront& fw : f.fields) {
            if (fw.detailed) opd.panels.push_back(OpdPanel(c, fw));
        }
        AddRaster(out, fmt::format("opd-map-{}", Focus(f)), opd);

        RasterFigure psf;
        psf.title = fmt::format("{}: PSF, log scale, over the unaberrated peak", Focus(f));
        psf.caption = c.caption;
        // The axes count in λN, so the title states how long one λN is at this focus, in the spot
        // unit.
        psf.axisTitle = fmt::format("image x, y [λN], λN = {}",
                                    FormatLength(w.wavelength * f.fNumbers.working, c.spot));
        psf.ringNote =
            "dashed: the dark rings of a clear pupil's Airy pattern, 1.22, 2.23 and "
            "3.24 λN (N = 1/(2 NA))";
        // Found once from all the fields of the focus, so that its panels ask for the same window
        // and can be compared by eye.
        const double reach = PsfReach(w, f);
        for (const FieldWavefront& fw : f.fields) {
            if (fw.detailed) psf.panels.push_back(PsfPanel(fw, reach));
        }
        AddRaster(out, fmt::format("psf-{}", Focus(f)), psf);

        // Both the number of fan rays and the grid are named, because FanOf interpolates the fans
        // from the dense pupil instead of tracing rays of their own.
        const std::string fans = fmt::format("fans of {} rays across the pupil of {} × {}",
                                             w.fanRays, w.pupilSamples, w.pupilSamples);
        AddCurves(out, fmt::format("mtf-{}", Focus(f)),
                  PerField(c, f, "MTF, tangential and sagittal", &MtfPanel, ""));
        AddCurves(out, fmt::format("encircled-energy-{}", Focus(f)),
                  PerField(c, f, "encircled energy, diffraction and geometric", &EnergyPanel, ""));
        AddCurves(out, fmt::format("opd-fans-{}", Focus(f)),
                  PerField(c, f, "OPD fans", &OpdFanPanel, fans));
        AddCurves(out, fmt::format("ray-fans-{}", Focus(f)),
                  PerField(c, f, "transverse ray fans", &RayFanPanel, fans));
    }
    // These two cover both foci in one figure each, so they stand after the loop, at the end of
    // the list as in WavefrontFigureNames.
    AddCurves(out, "through-focus-strehl", ThroughFocus(c));
    AddCurves(out, "field-curves", FieldCurves(c));
    return out;
}
