// Fixed-width tables as the rest of the report; OPD in waves, lengths in R
// or, with R in mm, in µm.
#include "analysis/wavefront_text.h"

#include "analysis/report_text.h"

#include <cmath>

#include <fmt/format.h>

#include "model/constants.h"

namespace {

// The Zernike terms in the table: defocus to spherical (Noll 4 to 11); piston
// and tilt say nothing of the image's quality.
constexpr int kFirstTableTerm = 4;
constexpr int kLastTableTerm = 11;

// "2′", "0.75′ (added)"; "1′ at 72°" where the fields differ in azimuth.
std::string FieldName(const FieldSample& s, bool withAzimuth) {
    // A negative bundle index is what marks a field as added. The azimuth is converted from
    // radians to degrees for the label.
    std::string name = FieldLabel(s.thetaDegrees);
    if (withAzimuth) name += fmt::format(" at {:g}°", s.azimuth * (180.0 / kPi));
    if (s.bundle < 0) name += " (added)";
    return name;
}

// Compares each azimuth with the first one, exactly and without reducing full turns, so 0 and 2π
// count as different. An empty list gives false, as front() is only reached inside the loop.
bool AzimuthsDiffer(const FocusWavefront& f) {
    for (const FieldWavefront& fw : f.fields) {
        if (fw.field.azimuth != f.fields.front().field.azimuth) return true;
    }
    return false;
}

// A figure that may be missing (NaN): "-".
std::string Figure(double v, const char* format) {
    // The test comes before formatting, so callers can scale a NaN by their unit factor first and
    // still get "-".
    if (!std::isfinite(v)) return "-";
    // Negative zero compares equal to 0.0 and is replaced by positive zero, so "{:+.4g}" prints
    // "+0". The pattern is a run-time argument, so a malformed one throws when it is used instead
    // of failing to compile.
    return fmt::format(fmt::runtime(format), v == 0.0 ? 0.0 : v);  // no "-0"
}

// The figures before the semicolon do not depend on the trace. An NA of 0.25, for example, goes
// with a working N of 1/(2 × 0.25) = 2.
void WriteFocusHeading(std::string& out, const WavefrontAnalysis& w, const FocusWavefront& f,
                       const LengthUnit& unit) {
    out += fmt::format(
        "{}  NA {:.5g}: working N = 1/(2 NA) {:.5g}, N = 1/(2 tan u) {:.5g}; Airy radius "
        "1.22 λ N {}",
        f.index == 1 ? "F1" : "F2", f.fNumbers.numericalAperture, f.fNumbers.working,
        f.fNumbers.cone, FormatLength(f.airyRadius, unit));
    // Both branches end the line; the tables that follow rely on starting on a fresh one.
    out += w.traced ? fmt::format("; central obscuration {:.3g} of the aperture\n", f.obscuration)
                    : "\n";
}

void WriteFigures(std::string& out, const FocusWavefront& f) {
    const bool azimuths = AzimuthsDiffer(f);
    // The widths here and in the row format below must be changed together, or the headings drift
    // from their columns.
    out += fmt::format("  {:<16}{:<14}{:<10}{:<10}{:<10}{:<10}{:<9}{}\n", "field", "lit/blocked",
                       "RMS", "PV", "RMS-tilt", "PV-tilt", "Strehl", "Maréchal");
    for (const FieldWavefront& fw : f.fields) {
        out += fmt::format("  {:<16}{:<14}{:<10.4g}{:<10.4g}{:<10.4g}{:<10.4g}{:<9.4f}{:.4f}\n",
                           FieldName(fw.field, azimuths),
                           fmt::format("{}/{}", fw.reached, fw.blocked), fw.rmsWaves, fw.pvWaves,
                           fw.rmsNoTiltWaves, fw.pvNoTiltWaves, fw.strehl, fw.marechal);
    }
}

// The best planes through focus, offsets from the nominal plane.
void WriteBestPlanes(std::string& out, const FocusWavefront& f, const LengthUnit& unit) {
    // Only the first field is asked whether there was a sweep; its answer stands for all fields of
    // the focus. The empty check must come first, since front() needs an element.
    if (f.fields.empty() || f.fields.front().focusOffsets.empty()) return;
    const bool azimuths = AzimuthsDiffer(f);
    out += fmt::format(
        "  Through focus on the planes of the spot sweep: the plane of best Strehl beside the "
        "planes of smallest RMS spot of the pupil and of the bundle's rays [{}]; (end): at an end "
        "of the sweep, widen it\n",
        unit.name);
    out += fmt::format("  {:<16}{:<20}{:<14}{:<20}{}\n", "field", "best Strehl", "Strehl there",
                       "RMS spot (pupil)", "RMS spot (bundle)");
    // The offsets are in model units, and the factor brings them to the unit named in the heading
    // above.
    const double k = unit.perModelUnit;
    for (const FieldWavefront& fw : f.fields) {
        const std::string best =
            Figure(fw.bestStrehlOffset * k, "{:+.4g}") + (fw.bestStrehlBracketed ? "" : " (end)");
        out += fmt::format("  {:<16}{:<20}{:<14.4f}{:<20}{}\n", FieldName(fw.field, azimuths), best,
                           fw.bestStrehl, Figure(fw.bestPupilSpotOffset * k, "{:+.4g}"),
                           Figure(fw.bestSpotOffset * k, "{:+.4g}"));
    }
}

// The table appears only if at least one field has such figures, and fields without them are
// skipped, so it can have fewer rows than the table of the dense pupil.
void WriteBundleRays(std::string& out, const FocusWavefront& f) {
    bool any = false;
    for (const FieldWavefront& fw : f.fields) any = any || fw.bundleRays.present;
    if (!any) return;
    const bool azimuths = AzimuthsDiffer(f);
    out += "  The bundles' own rays (those of the spots CSV), weighted by their pupil areas:\n";
    out += fmt::format("  {:<16}{:<24}{:<10}{:<10}{:<10}{}\n", "field", "rays reached/blocked",
                       "RMS", "PV", "RMS-tilt", "PV-tilt");
    for (const FieldWavefront& fw : f.fields) {
        const BundleRayFigures& b = fw.bundleRays;
        if (!b.present) continue;
        // The note on rays found again is added to the counts only when there are some, and shares
        // their column: "480/20 (3 found again)" takes 22 of its 24 places.
        const std::string found =
            b.fallback > 0 ? fmt::format(" ({} found again)", b.fallback) : std::string();
        out += fmt::format("  {:<16}{:<24}{:<10.4g}{:<10.4g}{:<10.4g}{:.4g}\n",
                           FieldName(fw.field, azimuths),
                           fmt::format("{}/{}{}", b.reached, b.blocked, found), b.rmsWaves,
                           b.pvWaves, b.rmsNoTiltWaves, b.pvNoTiltWaves);
    }
}

// The headings come from the first field's terms, the rows from each field's own. The columns line
// up only if all fields carry the same terms in the same order.
void WriteZernike(std::string& out, const FocusWavefront& f) {
    const bool azimuths = AzimuthsDiffer(f);
    if (f.fields.empty() || f.fields.front().zernike.empty()) return;
    out += "  Zernike terms (Noll's order, waves RMS over the pupil), the fit's residual RMS:\n";
    out += fmt::format("  {:<16}", "field");
    for (const ZernikeTerm& t : f.fields.front().zernike) {
        // Both ends of the range are included, giving up to eight columns. The rows below apply
        // the same test, and the two must stay alike.
        if (t.noll < kFirstTableTerm || t.noll > kLastTableTerm) continue;
        out += fmt::format("{:<20}", fmt::format("Z{} {}", t.noll, t.name));
    }
    out += "residual\n";
    for (const FieldWavefront& fw : f.fields) {
        out += fmt::format("  {:<16}", FieldName(fw.field, azimuths));
        for (const ZernikeTerm& t : fw.zernike) {
            if (t.noll < kFirstTableTerm || t.noll > kLastTableTerm) continue;
            out += fmt::format("{:<20.4g}", t.waves);
        }
        out += fmt::format("{:.3g}\n", fw.zernikeResidualWaves);
    }
}

// Lists the detailed fields only, and nothing at all, not even a heading, when there are none. A
// radius that is not finite shows as "-".
void WriteEnergy(std::string& out, const FocusWavefront& f, const LengthUnit& unit) {
    const bool azimuths = AzimuthsDiffer(f);
    bool any = false;
    for (const FieldWavefront& fw : f.fields) any = any || fw.detailed;
    if (!any) return;
    out += "  Encircled energy: the radii that hold 50 % and 80 % of the light\n";
    // Each heading is formatted with its unit before it is padded, so a longer unit name does not
    // shift the columns.
    out += fmt::format("  {:<16}{:<24}{:<24}{:<24}{}\n", "field",
                       fmt::format("diffraction 50 % [{}]", unit.name),
                       fmt::format("diffraction 80 % [{}]", unit.name),
                       fmt::format("geometric 50 % [{}]", unit.name),
                       fmt::format("geometric 80 % [{}]", unit.name));
    const double k = unit.perModelUnit;
    for (const FieldWavefront& fw : f.fields) {
        if (!fw.detailed) continue;
        out += fmt::format("  {:<16}{:<24}{:<24}{:<24}{}\n", FieldName(fw.field, azimuths),
                           Figure(fw.diffractionEnergy.r50 * k, "{:.4g}"),
                           Figure(fw.diffractionEnergy.r80 * k, "{:.4g}"),
                           Figure(fw.geometricEnergy.r50 * k, "{:.4g}"),
                           Figure(fw.geometricEnergy.r80 * k, "{:.4g}"));
    }
}

}  // namespace

// Takes the wavelength, scale and sampling from the analysis but the unit of all lengths from the
// report units, so both must belong to the same design. With R = 1000 mm, 550 nm is printed as
// 5.5e-07 R. The text begins with an empty line that sets it off from what precedes it.
std::string WavefrontText(const WavefrontAnalysis& w, const ReportUnits& u) {
    const LengthUnit unit = u.spot();
    std::string out = fmt::format(
        "\nWavefront at λ = {:g} nm ({:.4g} R at R = {:g} mm): OPD in waves, positive where the "
        "path is longer; dense pupil {} × {}, blocked points left out\n",
        w.wavelengthNm, w.wavelength, w.scaleMm, w.pupilSamples, w.pupilSamples);
    for (const FocusWavefront& f : w.focus) {
        WriteFocusHeading(out, w, f, unit);
        // An untraced analysis still lists its foci and field names, and skips the tables, whose
        // figures come from the trace.
        if (!w.traced) {
            std::string names;
            for (const FieldWavefront& fw : f.fields) {
                // The list being empty marks the first name, which gets no comma before it.
                names += (names.empty() ? "" : ", ") + FieldName(fw.field, AzimuthsDiffer(f));
            }
            out += "  fields: " + (names.empty() ? std::string("none (no field bundle)") : names) +
                   "\n";
            continue;
        }
        WriteFigures(out, f);
        WriteBundleRays(out, f);
        WriteBestPlanes(out, f, unit);
        WriteZernike(out, f);
        WriteEnergy(out, f, unit);
    }
    // Stripping the padding once over the finished text lets every writer above fill its columns
    // to full width.
    return WithoutTrailingSpaces(out);
}
