// The text report, laid out as fixed-width tables with {fmt}. Lengths are in
// R (the primary's radius of curvature); with R in millimetres, also in mm and
// spot sizes in µm, and spot radii as angles on the sky.
#include "analysis/report_text.h"

#include <cmath>
#include <map>
#include <tuple>

#include <fmt/format.h>

namespace {

// Indexed by surface number: the mirrors are 1 to 4, with the entrance before them and the F2
// plane after, so the order must not change.
const char* const kSurfaceNames[kSurfaceCount] = {"entrance", "primary",    "secondary",
                                                  "tertiary", "quaternary", "F2 plane"};

// A table cell of width w (UTF-8 aware: fmt counts code points).
std::string Cell(const std::string& text, int w) { return fmt::format("{:<{}}", text, w); }

std::string Number(double v) { return fmt::format("{:.10g}", v); }

std::string RingWord(int pattern) { return pattern == 3 ? "diameter" : "ring"; }

// Tones and tables carry a bundle's number, not its position, so the name is found by search. A
// number that the analysis does not hold is printed as it is.
std::string BundleOfTrace(const SpotAnalysis& spots, int bundle) {
    for (const SpotBundle& b : spots.bundles) {
        if (b.bundle == bundle) return "the " + BundleName(b);
    }
    return fmt::format("bundle {}", bundle);
}

// A list of ray indices as ranges: "0-15", "3, 5-7".
std::string RayList(const std::vector<int>& rays) {
    std::string text;
    for (size_t i = 0; i < rays.size();) {
        // j runs to the end of the consecutive stretch that starts at i. For 3, 5, 6, 7 the first
        // pass stops at once and writes 3, and the second runs from 5 to 7 and writes 5-7. The
        // rays must be ascending to be joined, and an empty list gives empty text.
        size_t j = i;
        while (j + 1 < rays.size() && rays[j + 1] == rays[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += j == i ? fmt::format("{}", rays[i]) : fmt::format("{}-{}", rays[i], rays[j]);
        i = j + 1;
    }
    return text;
}

void WriteDesign(std::string& out, const StartupFigures& f, const ReportUnits& u) {
    const LengthUnit mm = u.layout();
    out += "Design (model coordinates: z along the axis from the primary's centre of curvature)\n";
    out += fmt::format("  {:<14}{:<16}{:<16}{:<16}{:<6}{}\n", "surface", "vertex z [R]",
                       "semi-ap. [R]", "rim z [R]", "side", "triangles");
    // Only the four mirrors are listed; the entrance and the F2 plane have names but no row here.
    for (int k = 1; k <= 4; ++k) {
        const SurfaceFigures& s = f.surfaces[k];
        out += fmt::format("  {:<14}{:<16}{:<16}{:<16}{:<6}{}\n",
                           fmt::format("{} {}", k, kSurfaceNames[k]), Number(s.vertexZ),
                           Number(s.semiAperture), Number(s.rimZ), s.sideFlag ? "+y" : "-y",
                           s.triangleCount);
    }
    // The lengths are repeated in mm only when the user's units give R in mm. The columns have the
    // same widths as above so that the two tables line up.
    if (u.physical()) {
        out += fmt::format("  {:<14}{:<16}{:<16}{:<16}(R = {:g} mm)\n", "", "vertex z [mm]",
                           "semi-ap. [mm]", "rim z [mm]", u.radiusMm);
        for (int k = 1; k <= 4; ++k) {
            const SurfaceFigures& s = f.surfaces[k];
            out +=
                fmt::format("  {:<14}{:<16.7g}{:<16.7g}{:<16.7g}\n",
                            fmt::format("{} {}", k, kSurfaceNames[k]), s.vertexZ * mm.perModelUnit,
                            s.semiAperture * mm.perModelUnit, s.rimZ * mm.perModelUnit);
        }
    }
    out += fmt::format(
        "  F1 at z = {} R   F2 at z = {} R   PathToF1 {} R   RelayPath {} R   "
        "ExitAperture (sine) {}\n",
        Number(f.parameters.F1Z), Number(f.parameters.F1Z + f.parameters.F1ToF2),
        Number(f.parameters.PathToF1), Number(f.parameters.RelayPath),
        Number(f.parameters.ExitAperture));
    out += fmt::format("  largest fan start height {} R\n", Number(f.profileMaxHeight));
}

void WriteFoci(std::string& out, const SpotAnalysis& spots, const ReportUnits& u) {
    const LengthUnit spot = u.spot();
    out += "\nFoci\n";
    out += fmt::format("  {:<7}{:<12}{:<12}{:<18}{:<16}{}\n", "focus", "N", "working N",
                       "Airy radius", "focal length", "plate scale");
    for (const FocusAnalysis& f : spots.focus) {
        std::string scale = "-", length = "-";
        // A focal length that is zero or negative means there is none to report, and both columns
        // keep their dash; this also keeps the division below away from zero.
        if (f.focalLength > 0.0) {
            const LengthUnit layout = u.layout();
            length = FormatLength(f.focalLength, layout);
            // One radian on the sky covers one focal length in the image, so the scale is the
            // arcseconds in a radian over the focal length. At 2000 mm that is 206265 / 2000,
            // about 103.1″/mm.
            scale = fmt::format("{:.4g}″/{}",
                                kArcsecondsPerRadian / (f.focalLength * layout.perModelUnit),
                                layout.name);
        }
        out +=
            fmt::format("  {:<7}{:<12.5g}{:<12.5g}{:<18}{:<16}{}\n", FocusName(f.index), f.fNumber,
                        f.workingFNumber, FormatLength(f.airyRadius, spot), length, scale);
    }
    // The two numbers differ by tan u against sin u: for sin u = 0.1 the working N is 5 and N is
    // about 4.975.
    out +=
        "  N = 1/(2 tan u), u the marginal ray's angle, gives the spot windows' Airy radii; "
        "working N = 1/(2 NA), NA = sin u\n";
    // The product 3.05e-6 R is written out in the text, while the wavelength is computed
    // elsewhere, so the two must agree: 3.05e-6 / 1.22 is 2.5e-6 R, which is 500 nm at R = 200 mm.
    out += fmt::format(
        "  Airy radii as the spot windows draw them: 1.22 λ = 3.05e-6 R, "
        "i.e. λ = {:.4g} nm at R = {:g} mm\n",
        AiryProductWavelengthNm(u), u.scaleMm);
}

void WriteLostRays(std::string& out, const StartupFigures& f, const SpotAnalysis& spots) {
    // The surface a lost ray is lost at: that of its first tone.
    std::map<std::tuple<int, int, int>, int> firstToneSurface;
    for (const AttributedTone& t : f.tones) {
        // emplace leaves an existing entry alone, so a ray with several tones keeps the surface of
        // the earliest; assigning with [] would keep the last one instead.
        firstToneSurface.emplace(std::make_tuple(t.bundle, t.ring, t.ray), t.surface);
    }
    out += "\nLost rays\n";
    int lines = 0;
    for (const SpotBundle& b : spots.bundles) {
        const RayTable& table = *b.table;
        for (int r = 0; r < table.count; ++r) {
            // Each ring gets its own map, so the rays lost at one surface share a line and the
            // lines come out in surface order.
            std::map<int, std::vector<int>> bySurface;  // surface -> rays
            for (int j = 0; j < table.used; ++j) {
                // Status 0 marks a lost ray; any other value means the ray is left out of this
                // list.
                if (table.rings[r][j].status != 0) continue;
                const auto at = firstToneSurface.find({b.bundle, r, j});
                // Surface 0 stands for a ray that was lost without a tone; its line then names no
                // mirror.
                bySurface[at == firstToneSurface.end() ? 0 : at->second].push_back(j);
            }
            for (const auto& [surface, rays] : bySurface) {
                const std::string where = surface >= 1 && surface <= 4
                                              ? fmt::format(" at the {}", MirrorName(surface))
                                              : "";
                // Whole means that every ray in use was lost at this one surface. If 16 rays are
                // lost, 10 at one mirror and 6 at another, neither group is whole and both are
                // listed as ranges.
                const bool wholeRing = static_cast<int>(rays.size()) == table.used;
                std::string what;
                // In pattern 2 the rays of ring 0 are all chief rays, so they are named as such
                // and not as a ring.
                if (wholeRing && r == 0 && f.pattern == 2) {
                    what = fmt::format("the {} chief rays", rays.size());
                } else if (wholeRing) {
                    what = fmt::format("all {} rays of {} {}", rays.size(), RingWord(f.pattern), r);
                } else {
                    what = fmt::format("{} {} of {} {}", rays.size() == 1 ? "ray" : "rays",
                                       RayList(rays), RingWord(f.pattern), r);
                }
                out += fmt::format("  {} of {} {} lost{}\n", what, BundleOfTrace(spots, b.bundle),
                                   rays.size() == 1 ? "is" : "are", where);
                ++lines;
            }
        }
    }
    if (lines == 0) out += "  none: every ray has a spot at F1 and F2\n";
}

void WriteTones(std::string& out, const StartupFigures& f, const SpotAnalysis& spots) {
    // Grouped by frequency, surface, bundle and ring, in the order first heard.
    struct Group {
        // These four numbers together are the key of a group. The rays are kept in the order
        // heard, each run of the same ray once.
        int frequency, surface, bundle, ring;
        std::vector<int> rays;
    };
    // A vector with a linear search keeps the groups in the order first heard, which a map sorted
    // by key would lose.
    std::vector<Group> groups;
    for (const AttributedTone& t : f.tones) {
        Group* g = nullptr;
        for (Group& candidate : groups) {
            if (candidate.frequency == t.tone.frequencyHz && candidate.surface == t.surface &&
                candidate.bundle == t.bundle && candidate.ring == t.ring) {
                // No break is needed, since a group is added only when none matches and so at most
                // one can match.
                g = &candidate;
            }
        }
        if (!g) {
            groups.push_back({t.tone.frequencyHz, t.surface, t.bundle, t.ring, {}});
            // push_back may move the groups in memory, so the pointer is taken after it and is not
            // kept beyond this tone.
            g = &groups.back();
        }
        // A ray that sounds several times in a row is listed once: tones from rays 4, 4, 5 give
        // the list 4-5.
        if (g->rays.empty() || g->rays.back() != t.ray) g->rays.push_back(t.ray);
    }
    out += fmt::format("\nTones of the self-checks ({} in all)\n", f.tones.size());
    if (groups.empty()) out += "  none: every reflection passed its checks\n";
    for (const Group& g : groups) {
        // The tones are counted afresh because the ray list has dropped repeats: rays 4, 4, 5 make
        // a count of 3 but a list of two. Each comparison adds 0 or 1.
        const int count = [&] {
            int n = 0;
            for (const AttributedTone& t : f.tones) {
                n += t.tone.frequencyHz == g.frequency && t.surface == g.surface &&
                     t.bundle == g.bundle && t.ring == g.ring;
            }
            return n;
        }();
        const std::string where = g.surface >= 1 && g.surface <= 4
                                      ? fmt::format(" at the {}", MirrorName(g.surface))
                                      : "";
        out += fmt::format("  {} × {} Hz{}: {}; {}, {} {}, {} {}\n", count, g.frequency, where,
                           ToneMeaning(g.frequency), BundleOfTrace(spots, g.bundle),
                           RingWord(f.pattern), g.ring, g.rays.size() == 1 ? "ray" : "rays",
                           RayList(g.rays));
    }
}

void WriteStatistics(std::string& out, const SpotAnalysis& spots, const ReportUnits& u) {
    const LengthUnit unit = u.spot();
    out += "\nSpots on the nominal planes (radii about the centroid; x, y from the axis)\n";
    for (const FocusAnalysis& f : spots.focus) {
        out += fmt::format("{}  Airy radius {}, N {:.5g}\n", FocusName(f.index),
                           FormatLength(f.airyRadius, unit), f.fNumber);
        // The widths here must match those of the rows below. Bundle names go through Cell, which
        // pads by code points, so that signs such as ′ do not shift the columns.
        out += fmt::format("  {:<18}{:<9}{:<26}{:<26}{:<12}{:<12}{:<10}{:<10}", "bundle", "spots",
                           fmt::format("chief x, y [{}]", unit.name),
                           fmt::format("centroid x, y [{}]", unit.name),
                           fmt::format("RMS [{}]", unit.name), fmt::format("GEO [{}]", unit.name),
                           "RMS/Airy", "GEO/Airy");
        // The angle column has the same condition here as in the rows; if only one of them
        // changed, there would be values without a heading or a heading without values.
        out += u.physical() && f.focalLength > 0.0 ? "RMS [″]\n" : "\n";
        for (size_t i = 0; i < spots.bundles.size(); ++i) {
            const SpotStatistics& s = f.statistics[i];
            if (s.spots == 0) {
                // A bundle that lost every ray has no centroid and no radii.
                out += fmt::format("  {}{:<9}no spots\n", Cell(BundleName(spots.bundles[i]), 18),
                                   fmt::format("{}/{}", s.spots, s.rays));
                continue;
            }
            const double k = unit.perModelUnit;
            // The chief ray can be lost while others of its bundle arrive, so it is tested apart
            // from the spot count.
            const std::string chief =
                s.hasChief ? fmt::format("{:.4g}, {:.4g}", s.chief.x * k, s.chief.y * k) : "lost";
            const std::string centroid =
                s.spots > 0 ? fmt::format("{:.4g}, {:.4g}", s.centroid.x * k, s.centroid.y * k)
                            : "-";
            out +=
                fmt::format("  {}{:<9}{:<26}{:<26}{:<12.4g}{:<12.4g}{:<10.3f}{:<10.3f}",
                            Cell(BundleName(spots.bundles[i]), 18),
                            fmt::format("{}/{}", s.spots, s.rays), chief, centroid, s.rmsRadius * k,
                            s.geometricRadius * k, s.rmsInAiry, s.geometricInAiry);
            if (u.physical() && f.focalLength > 0.0) {
                // Both lengths are in model units, so their ratio is the angle in radians whatever
                // unit the table uses. A radius of 0.01 mm at a focal length of 2000 mm is 5e-6
                // radian, about 1.03″.
                out += fmt::format("{:.3g}", s.rmsRadius / f.focalLength * kArcsecondsPerRadian);
            }
            out += "\n";
        }
    }
}

void WriteThroughFocus(std::string& out, const SpotAnalysis& spots, const ReportUnits& u) {
    const LengthUnit unit = u.spot();
    for (const FocusAnalysis& f : spots.focus) {
        // A focus without curves was not swept and has nothing to print.
        if (f.curves.empty()) continue;
        out += fmt::format(
            "\nThrough focus at {}: planes z = {} R ± {} in steps of {} "
            "(offsets from the nominal plane)\n",
            FocusName(f.index), Number(f.modelPlaneZ), FormatLength(f.sweep.halfRange, unit),
            FormatLength(f.sweep.step, unit));
        out += fmt::format("  {:<18}{:<22}{:<16}{}\n", "bundle",
                           fmt::format("best plane [{}]", unit.name),
                           fmt::format("RMS there [{}]", unit.name), "RMS/Airy");
        for (size_t i = 0; i < spots.bundles.size(); ++i) {
            if (f.curves[i].samples.empty()) {
                out += "  " + Cell(BundleName(spots.bundles[i]), 18) + "no spots\n";
                continue;
            }
            // When the best plane is not bracketed, the smallest radius lies at an end of the
            // sweep and the true minimum may be outside it, so the row says so.
            const BestFocus& b = f.curves[i].best;
            out +=
                fmt::format("  {}{:<22}{:<16.4g}{:.3f}{}\n", Cell(BundleName(spots.bundles[i]), 18),
                            fmt::format("{:+.4g}", b.offset * unit.perModelUnit),
                            b.rmsRadius * unit.perModelUnit, b.rmsRadius / f.airyRadius,
                            b.bracketed ? "" : "  (at the end of the sweep: widen the range)");
        }
        // The second table has one column per bundle, 11 wide after the 12 of the offset; its
        // headings follow the order of the bundles and its values that of the curves, so the two
        // orders must agree.
        out += fmt::format("  RMS radius [{}] per plane:\n  {:<12}", unit.name, "offset");
        for (size_t i = 0; i < spots.bundles.size(); ++i) {
            out += Cell(
                spots.bundles[i].bundle < 0 ? "display" : FieldLabel(spots.bundles[i].thetaDegrees),
                11);
        }
        out += "\n";
        const std::vector<double> offsets = SweepOffsets(f.sweep);
        // The plane's index p serves the offsets and the samples alike, so a curve that is not
        // empty must hold one sample for each offset. An empty curve prints a dash to keep the
        // later columns in place.
        for (size_t p = 0; p < offsets.size(); ++p) {
            out += fmt::format("  {:<12}", fmt::format("{:+.4g}", offsets[p] * unit.perModelUnit));
            for (const ThroughFocusCurve& c : f.curves) {
                out += c.samples.empty()
                           ? Cell("-", 11)
                           : fmt::format("{:<11.4g}", c.samples[p].rmsRadius * unit.perModelUnit);
            }
            out += "\n";
        }
    }
}

// The design's wavelength, the one the analysis works at, in nm and in R at
// the design's scale; an unstated scale is the built-in one, and the lengths
// stay in R.
std::string WavelengthLine(const ReportUnits& u) {
    const std::string wavelength =
        fmt::format("Wavelength λ = {:g} nm = {:.4g} R", u.wavelengthNm, u.wavelengthR());
    return u.physical() ? wavelength + "\n"
                        : fmt::format(
                              "{} at R = {:g} mm (the built-in scale; --radius-mm "
                              "gives lengths in mm)\n",
                              wavelength, u.scaleMm);
}

}  // namespace

// The padded cells leave spaces at the ends of lines, which this strips. Trimming stops at the
// start of the line, so blank lines survive. Text after the last newline is copied untrimmed: "ab
// \ncd " becomes "ab\ncd ".
std::string WithoutTrailingSpaces(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        size_t last = end;
        while (last > start && text[last - 1] == ' ') --last;
        out.append(text, start, last - start);
        out += '\n';
    }
    out.append(text, start, std::string::npos);
    return out;
}

// The number is not checked, so it must be a valid index, 0 to 5. The callers here test for 1 to 4
// first, because 0 means that no surface is known.
const char* MirrorName(int surface) { return kSurfaceNames[surface]; }

const char* ToneMeaning(int frequencyHz) {
    switch (frequencyHz) {
        case 400: return "the hit search did not converge, the ray is lost";
        case 1000: return "a law-of-reflection check failed";
        case 3000: return "the chord check failed, the ray is lost";
        default: return "an unknown check";
    }
}

// The sections append to one string in reading order. The design comes first because it needs no
// rays; with no bundles the report ends after it, and both exits strip the trailing spaces.
std::string ReportText(const DesignLabel& design, const StartupFigures& f,
                       const SpotAnalysis& spots, const ReportUnits& u, bool throughFocus) {
    std::string out = fmt::format("Catoptrix design report, bundle pattern {}\n", f.pattern);
    out += "Design: " + DesignCaption(design) + "\n";
    out += u.physical()
               ? fmt::format(
                     "Lengths in R, the primary's radius of curvature (R = {:g} mm); "
                     "spot sizes in µm; field angles in arcminutes\n",
                     u.radiusMm)
               : "Lengths in R, the primary's radius of curvature; field angles in arcminutes\n";
    out += WavelengthLine(u) + "\n";
    WriteDesign(out, f, u);
    if (spots.bundles.empty()) {
        out += "\nNo ray bundle (pattern 0): no spots.\n";
        return WithoutTrailingSpaces(out);
    }
    WriteFoci(out, spots, u);
    WriteLostRays(out, f, spots);
    WriteTones(out, f, spots);
    WriteStatistics(out, spots, u);
    // The flag asks for the sweep tables, but a focus without curves is still skipped inside.
    if (throughFocus) WriteThroughFocus(out, spots, u);
    return WithoutTrailingSpaces(out);
}
