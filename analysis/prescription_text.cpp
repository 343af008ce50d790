// The prescription text. One global frame: z along the axis from the
// primary's centre of curvature, +z the way the light enters; a thickness is
// the next vertex's z minus this one's, so it turns negative where the light
// runs back towards -z after a mirror, the sign convention of the programs that
// keep one global sign for radii and thicknesses.
#include "analysis/prescription_text.h"

#include <cmath>

#include <fmt/format.h>

#include "analysis/report_text.h"
#include "analysis/spots_csv.h"
#include "files/printable_text.h"
#include "model/constants.h"

namespace {

// A surface of the sequence: a plane (entrance, F1, F2) or a fitted mirror.
struct SequenceSurface {
    std::string name;
    // In R, like the export it is taken from; scaled only when written.
    double z;
    // Also the index into the fitted mirrors and the sag tables, so 0 must be tested before it is
    // used to look anything up.
    int mirror;  // 1-4, or 0 for a plane
};

// The polynomial's terms as the header writes them: none for the conic alone.
std::string PolynomialTerms(int order) {
    // An order of 4 gets its own form because the range would name A4 twice; order 8 gives " + A4
    // r^4 + ... + A8 r^8".
    if (order < 4) return "";
    if (order == 4) return " + A4 r^4";
    return fmt::format(" + A4 r^4 + ... + A{} r^{}", order, order);
}

// Builds the comment block that opens the text: the units, the sag formula with its sign rules,
// the quality of the fits and the comparison per field. Every line it adds has to start with #,
// since the block itself declares that to be the mark of a comment.
std::string Header(const MirrorExport& e, const ReportUnits& u, const std::string& design) {
    std::string h;
    h += "# Catoptrix mirror prescription, format 1\n";
    h += "#\n";
    // One comment line, whatever the design file put in its name.
    h += fmt::format("# design: {}\n", PrintableText(design));
    if (u.physical()) {
        h += fmt::format(
            "# lengths in mm (R, the primary's radius of curvature, = {} mm); "
            "coefficients An in mm^(1-n)\n",
            ShortestDouble(u.radiusMm));
    } else {
        h += "# lengths in R, the primary's radius of curvature (--radius-mm or the design's "
             "radius_mm gives mm); "
             "coefficients An in R^(1-n)\n";
    }
    h += "# z runs along the optical axis from the primary's centre of curvature, +z the way\n"
         "# the light enters; every vertex lies on the axis.\n"
         "# A mirror's sag at height r from the axis, along +z from its vertex:\n";
    h += "#   z(r) = c r^2 / (1 + sqrt(1 - (1 + K) c^2 r^2))" + PolynomialTerms(e.order) + "\n";
    h += "# with c = 1 / radius. A radius is positive when the centre of curvature lies\n"
         "# towards +z from the vertex. thickness is the next surface's z minus this\n"
         "# one's: negative where the light runs towards -z after a mirror.\n"
         "# semi-aperture is the height of the aperture's edge ray on the surface;\n"
         "# hole-radius the primary's central hole, which the beam to F2 passes.\n"
         "# The surfaces follow in the order the light meets them; lines starting with #\n"
         "# are comments; each entry is a name and a value.\n";
    h += "#\n# Fits (sag table minus fit over the mirror's profile points; the RMS over\n"
         "# the points and over the mirror's area):\n";
    // Residuals are held in R. With R = 220 mm the factor is 2.2e8, so 5e-10 R prints as 0.11 nm;
    // without a radius the factor is 1 and the name stays R.
    const double residualUnit = u.physical() ? u.radiusMm * kNanometresPerMillimetre : 1.0;
    const char* residualName = u.physical() ? "nm" : "R";
    for (int k = kFirstMirror; k <= kLastMirror; ++k) {
        const MirrorFit& f = e.system.mirrors[k].fit;
        h += fmt::format("#   {:<10} RMS {:.3g} {}, over the area {:.3g} {}, PV {:.3g} {}\n",
                         MirrorName(k), f.residualRms * residualUnit, residualName,
                         f.residualAreaRms * residualUnit, residualName,
                         f.residualPv * residualUnit, residualName);
    }
    h += "#\n# The fitted system against the generated one, per field (every field ray of\n"
         "# the report traced through the fits): RMS difference of the spots on the\n"
         "# nominal planes and of the wavefronts at F2 (piston removed), in waves of the\n";
    h += fmt::format("# design's wavelength ({} nm, {:.6g} R):\n", ShortestDouble(u.wavelengthNm),
                     u.wavelengthR());
    // Without this line the heading above would stand over an empty list.
    if (e.fields.empty()) h += "#   no field bundle was traced (pattern 0)\n";
    for (const FieldReproduction& f : e.fields) {
        h += fmt::format("#   {:>4}  F1 spot {}  F2 spot {}  F2 wavefront {:.3g} waves",
                         FieldLabel(f.thetaDegrees), FormatLength(f.spotDifferenceF1, u.spot()),
                         FormatLength(f.spotDifferenceF2, u.spot()),
                         f.wavefrontDifference / u.wavelengthR());
        // Mentioned only when rays were lost, so a field line without the note means that none
        // were.
        if (f.lost > 0) h += fmt::format(" ({} of {} rays missed a fitted mirror)", f.lost, f.rays);
        h += "\n";
    }
    h += "#\n";
    return h;
}

// Pads the key to 14 characters so that the values line up; a longer key would push its value to
// the right, not be cut.
std::string Entry(const char* key, const std::string& value) {
    return fmt::format("  {:<14} {}\n", key, value);
}

}  // namespace

// Puts the header first, then the entries for the whole system, then one block per surface, with a
// blank line after each group. Lengths are scaled here on the way out; the export itself stays in
// R.
std::string PrescriptionText(const MirrorExport& e, const ReportUnits& u,
                             const std::string& design) {
    // Has to match the unit that the "units" entry names, as all the lengths below are multiplied
    // by it.
    const double scale = u.layout().perModelUnit;
    // For lengths only: conic constants, the numerical aperture, angles and the wavelength are
    // written without it.
    const auto L = [scale](double length) { return ShortestDouble(length * scale); };
    std::string text = Header(e, u, design);

    text += Entry("units", u.physical() ? "mm" : "R");
    text += Entry("object", "infinity");
    std::string fields;
    for (double theta : e.fieldAnglesDegrees)
        fields += (fields.empty() ? "" : " ") + ShortestDouble(theta * kArcminPerDegree);
    text += Entry("fields", fields + " arcmin");
    text += Entry("stop", "primary, semi-aperture " + L(e.entranceRadius));
    text += Entry("image-NA", ShortestDouble(e.exitAperture));
    text += Entry("wavelength", ShortestDouble(u.wavelengthNm) + " nm");
    text += "\n";

    // In the order the light meets them, which the file relies on twice: the position becomes the
    // surface number, 0 to 6, and each thickness is taken to the following element. F1 therefore
    // stands between secondary and tertiary.
    const SequenceSurface sequence[] = {
        {"entrance plane", e.entranceZ, 0},
        {"primary", e.system.mirrors[1].vertexZ, 1},
        {"secondary", e.system.mirrors[2].vertexZ, 2},
        {"F1 (intermediate focus)", e.f1Z, 0},
        {"tertiary", e.system.mirrors[3].vertexZ, 3},
        {"quaternary", e.system.mirrors[4].vertexZ, 4},
        {"F2 (final focus, image)", e.f2Z, 0},
    };
    const int count = static_cast<int>(std::size(sequence));
    for (int i = 0; i < count; ++i) {
        const SequenceSurface& s = sequence[i];
        text += fmt::format("surface {} {}\n", i, s.name);
        text += Entry("type", s.mirror > 0 ? "mirror" : "plane");
        text += Entry("z", L(s.z));
        // The last surface has no successor and so no thickness. A vertex at z = -0.25 followed by
        // one at z = -0.75 gives -0.5 R, or -110 mm with R = 220 mm.
        if (i + 1 < count) text += Entry("thickness", L(sequence[i + 1].z - s.z));
        if (s.mirror > 0) {
            const MirrorFit& f = e.system.mirrors[s.mirror].fit;
            text += Entry("radius", L(1.0 / f.curvature));
            text += Entry("conic", ShortestDouble(f.conic));
            // The power is counted along with the list, so the coefficients must start at A4 and
            // leave out no even power; a zero term still needs its place.
            int n = 4;
            for (double a : f.coefficients) {
                const std::string key = fmt::format("A{}", n);
                // A radius is multiplied by the scale, but An is divided by its power n - 1: at
                // 220 mm per R, A4 is divided by 220^3. With a scale of 1 the value is unchanged.
                text += Entry(key.c_str(), ShortestDouble(a / std::pow(scale, n - 1)));
                n += 2;
            }
            text += Entry("semi-aperture", L(e.tables[s.mirror].semiAperture));
            // Only the primary has a central hole, so the other mirrors leave the entry out.
            if (s.mirror == kFirstMirror) text += Entry("hole-radius", L(e.primaryHoleRadius));
        }
        text += "\n";
    }
    return text;
}
