// The wavefront section's assembly from a synthetic analysis whose figures
// are known: the text lines and their units, the JSON keys and their units
// (µm and cycles/mm from R = 220 mm), missing figures as "-" and null, and
// every picture of the set drawn whole, named as the target check expects.
// CATOPTRIX_FIGURE_DIR keeps the PNG files for a look.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/cairo_canvas.h"
#include "analysis/wavefront_figures.h"
#include "analysis/wavefront_json.h"
#include "analysis/wavefront_text.h"
#include "tests/report_tool_run.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// One arcminute in degrees. The field angle is held in degrees and the azimuth in radians, so the
// 2′ field is 0.0333 and its -π/4 is expected as -45 in the JSON.
constexpr double kArcmin = 1.0 / 60.0;

// Intensity relative to the peak, with r in λN. J1(v)/v tends to 1/2 at the centre, so the limit 1
// is returned there instead of 0/0; the field with c = 0 does sample exactly r = 0.
double Airy(double r) {
    const double v = kPi * r;
    return v == 0.0 ? 1.0 : std::pow(2.0 * std::cyl_bessel_j(1.0, v) / v, 2.0);
}

// A field with defocus d and coma c (waves) over an annular pupil of ratio 0.3.
FieldWavefront SyntheticField(double thetaArcmin, int bundle, double d, double c) {
    // A bundle of -1 stands for an added angle without a bundle of its own. The figures below are
    // simple functions of d and c rather than a consistent trace, so that each expected string or
    // JSON value can be worked out by hand.
    FieldWavefront fw;
    fw.field = {thetaArcmin * kArcmin, -0.25 * kPi, bundle};
    fw.reached = 2900;
    fw.blocked = 300;
    // Each figure gets its own offset so that swapped columns show. With d = 0.00032 the four are
    // 0.01032, 0.05096, 0.00832 and 0.04096, as the text test expects.
    fw.rmsWaves = 0.01 + d;
    fw.pvWaves = 0.05 + 3 * d;
    fw.rmsNoTiltWaves = 0.008 + d;
    fw.pvNoTiltWaves = 0.04 + 3 * d;
    // The 0.001 keeps Strehl apart from the Maréchal estimate in print: 0.9963 against 0.9973 for
    // F2's 2′ field.
    fw.strehl = std::exp(-std::pow(2 * kPi * fw.rmsNoTiltWaves, 2)) - 0.001;
    fw.marechal = std::exp(-std::pow(2 * kPi * fw.rmsNoTiltWaves, 2));
    const char* names[] = {"piston",          "tilt x",         "tilt y",   "defocus",
                           "astigmatism 45°", "astigmatism 0°", "coma y",   "coma x",
                           "trefoil y",       "trefoil x",      "spherical"};
    // j is Noll's index and starts at 1, so defocus (4) lands at position 3 of the vector, where
    // the JSON test reads it.
    for (int j = 1; j <= 11; ++j)
        fw.zernike.push_back({j, names[j - 1], j == 4 ? d : j == 7 ? c : 0.0});
    fw.zernikeResidualWaves = 1e-4;
    if (bundle >= 0) {
        // 112 rays split into 96 reached and 16 blocked. Only bundle 1 has rays found by the
        // fallback, which gives the text its one "(16 found again)" case per focus.
        fw.bundleRays = {true, 112, 96, 16, bundle == 1 ? 16 : 0, 0.02, 0.09, 0.015, 0.07};
    }
    // 21 planes from -1e-5 to +1e-5 R; the last one, index 20, is 2.2 µm at R = 220 mm.
    for (int k = -10; k <= 10; ++k) {
        const double offset = k * 1e-6;  // R
        fw.focusOffsets.push_back(offset);
        // Defocus changes by 2e4 waves per R of shift and adds in quadrature to the coma. It
        // vanishes at -d/2e4, so the best plane set below agrees with this sweep, and only the
        // coma limits the Strehl there.
        const double defocus = d + offset * 2e4;
        fw.focusRmsWaves.push_back(std::hypot(defocus, c));
        fw.focusStrehl.push_back(std::exp(-std::pow(2 * kPi * std::hypot(defocus, c), 2)));
    }
    // For d = 0.00032 this is -1.6e-8 R, or -0.00352 µm. For d = 0 it is a negative zero, which
    // the text must still print as "+0".
    fw.bestStrehlOffset = -d / 2e4;
    fw.bestStrehl = std::exp(-std::pow(2 * kPi * c, 2));
    // The factor 1.1 separates this plane from the best-Strehl plane in the output. NaN marks an
    // added angle, expected as "-" in the text and null in the JSON.
    fw.bestSpotOffset = bundle >= 0 ? -d / 2e4 * 1.1 : NAN;
    fw.bestStrehlBracketed = thetaArcmin != 1.0;  // as if the 1′ field's were at an end
    // An added angle stops here with its map, PSF, MTF, energy curves and fans left empty; the
    // JSON test expects no "mtf" member for it.
    if (bundle < 0) return fw;
    fw.detailed = true;
    const int n = 64;
    fw.opd.samples = n;
    // The stop's edge, 5/24 in units of R.
    fw.opd.halfWidth = 0.20833333333333334;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double x = -1 + (i + 0.5) * 2.0 / n, y = -1 + (j + 0.5) * 2.0 / n;
            const double r2 = x * x + y * y;
            // 0.09 is the obscuration ratio 0.3 squared, since r2 is a squared radius. The factors
            // √3 and √8 are Noll's, which make d and c RMS waves over a full disc.
            fw.opd.opdWaves.push_back(r2 > 1 || r2 < 0.09
                                          ? NAN
                                          : d * std::sqrt(3.0) * (2 * r2 - 1) +
                                                c * std::sqrt(8.0) * (3 * r2 - 2) * y);
        }
    }
    // At a quarter of λN per sample, index 128 is the image centre. The coma moves the peak by 4c
    // λN towards larger j: c = 0.08 gives 0.32 λN, or 1.28 samples.
    fw.psf.transformSize = fw.psf.size = 256;
    fw.psf.spacing = 0.25;
    for (int j = 0; j < 256; ++j) {
        for (int i = 0; i < 256; ++i) {
            fw.psf.intensity.push_back(
                fw.strehl * Airy(std::hypot((i - 128) * 0.25, (j - 128) * 0.25 - 4 * c)));
        }
    }
    // 65 points from zero to the cutoff 1/(λN), both ends included, so index 64 is the cutoff
    // itself: 144000 cycles/R, or 654.5 cycles/mm at R = 220 mm.
    for (int k = 0; k <= n; ++k) {
        const double nu = double(k) / n, phi = std::acos(nu);
        const double m = 2 / kPi * (phi - std::cos(phi) * std::sin(phi));
        fw.mtf.frequency.push_back(nu / (2.5e-6 * 2.7777777777777777));  // cycles/R
        fw.mtf.limitTangential.push_back(m);
        fw.mtf.limitSagittal.push_back(m);
        // The loss is zero at both ends and largest at half the cutoff, where c = 0.08 leaves 0.92
        // of the limit here and 0.96 for the sagittal curve. Neither curve rises above the limit.
        fw.mtf.tangential.push_back(m * (1 - 4 * c * nu * (1 - nu)));
        fw.mtf.sagittal.push_back(m * (1 - 2 * c * nu * (1 - nu)));
    }
    const double lambdaN = 2.5e-6 * 2.7777777777777777;  // R
    // Radii from 0 to 6 λN. The fraction is that of a clear circular pupil and starts at 0, as
    // J0(0) = 1 and J1(0) = 0.
    for (int k = 0; k <= 384; ++k) {
        const double r = k / 64.0, v = kPi * r;
        fw.diffractionEnergy.radius.push_back(r * lambdaN);
        fw.diffractionEnergy.fraction.push_back(1 - std::pow(std::cyl_bessel_j(0.0, v), 2) -
                                                std::pow(std::cyl_bessel_j(1.0, v), 2));
    }
    // Set as plain numbers for the text check: with λN = 1.528 µm they print as 0.786 and 2.597
    // µm.
    fw.diffractionEnergy.r50 = 0.5145 * lambdaN;
    fw.diffractionEnergy.r80 = 1.7 * lambdaN;
    for (int k = 1; k <= 100; ++k) {
        fw.geometricEnergy.radius.push_back(k * 1e-8 * (1 + 10 * c));
        fw.geometricEnergy.fraction.push_back(k / 100.0);
    }
    fw.geometricEnergy.r50 = 50e-8 * (1 + 10 * c);
    // Bundle 4 alone lacks this radius, to exercise the missing figure: "-" in the text, null in
    // both JSON units.
    fw.geometricEnergy.r80 = bundle == 4 ? NAN : 80e-8 * (1 + 10 * c);
    // 33 points across the pupil, matching fanRays. The nine with |p| up to 0.25 fall in the
    // obscuration and are NaN, which leaves a gap in each fan.
    for (int k = 0; k <= 32; ++k) {
        const double p = -1 + k / 16.0;
        const bool lit = std::fabs(p) >= 0.3;
        fw.tangentialFan.pupil.push_back(p);
        fw.sagittalFan.pupil.push_back(p);
        // The map's formula along x = 0 with y = p. Along y = 0 the coma term vanishes, so the
        // sagittal fan has defocus alone.
        fw.tangentialFan.opdWaves.push_back(lit ? d * std::sqrt(3.0) * (2 * p * p - 1) +
                                                      c * std::sqrt(8.0) * (3 * p * p - 2) * p
                                                : NAN);
        fw.sagittalFan.opdWaves.push_back(lit ? d * std::sqrt(3.0) * (2 * p * p - 1) : NAN);
        fw.tangentialFan.transverse.push_back(lit ? 1e-7 * (d * 4 * p + c * 3 * p * p) : NAN);
        fw.sagittalFan.transverse.push_back(lit ? 1e-7 * (d * 4 * p + c * p * p) : NAN);
    }
    return fw;
}

WavefrontAnalysis Synthetic() {
    WavefrontAnalysis w;
    w.traced = true;
    w.pupilSamples = 64;
    w.fanRays = 33;
    w.wavelength = 2.5e-6;
    w.wavelengthNm = 550.0;
    // Consistent with the wavelength: 2.5e-6 × 220 mm = 550 nm. This scale belongs to the analysis
    // and not to ReportUnits, so MTF frequencies come out in cycles/mm even when the report has no
    // R in mm.
    w.scaleMm = 220.0;
    // Per focus: the numerical aperture, 1/(2 tan u) and the working number 1/(2 NA). For F2, 1/(2
    // × 0.18) = 2.7778.
    const FocusFNumbers numbers[] = {{0.12313876087136183, 4.029557612987657, 4.060459894690106},
                                     {0.18, 2.7324072505239863, 2.7777777777777777}};
    for (int i = 0; i < 2; ++i) {
        FocusWavefront& f = w.focus[i];
        f.index = i + 1;
        f.fNumbers = numbers[i];
        f.airyRadius = kAiryFirstZero * 2.5e-6 * numbers[i].working;
        f.obscuration = 0.3;
        const double scale = i == 0 ? 1.0 : 0.02;  // F1 far from diffraction-limited
        // The tests index this order: 1 is the added angle, 2 the bundle with fallback rays, 3 the
        // 1′ field with its unbracketed best focus, 5 the 2′ field on bundle 4.
        f.fields = {SyntheticField(0.0, 0, 0.0, 0.0),
                    SyntheticField(0.25, -1, 0.002 * scale, 0.01 * scale),
                    SyntheticField(0.5, 1, 0.004 * scale, 0.02 * scale),
                    SyntheticField(1.0, 2, 0.008 * scale, 0.04 * scale),
                    SyntheticField(1.5, 3, 0.012 * scale, 0.06 * scale),
                    SyntheticField(2.0, 4, 0.016 * scale, 0.08 * scale)};
    }
    return w;
}

ReportUnits Millimetres() {
    ReportUnits u;
    u.radiusMm = 220.0;
    return u;
}

bool Contains(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
}

TEST(WavefrontReport, TextGivesEachFigureWithItsUnit) {
    const std::string text = WavefrontText(Synthetic(), Millimetres());
    // Each entry is looked up as a substring, so its column spacing counts but its place in the
    // report does not. A closing newline also pins the end of the line.
    const char* lines[] = {
        "Wavefront at λ = 550 nm (2.5e-06 R at R = 220 mm): OPD in waves",
        "F2  NA 0.18: working N = 1/(2 NA) 2.7778, N = 1/(2 tan u) 2.7324; Airy radius 1.22 λ N "
        "1.86 µm; central obscuration 0.3 of the aperture\n",
        "  field           lit/blocked   RMS       PV        RMS-tilt  PV-tilt   Strehl   "
        "Maréchal\n",
        "  2′              2900/300      0.01032   0.05096   0.00832   0.04096   0.9963   0.9973\n",
        "  0.25′ (added)   2900/300",
        // F2's 2′ field: defocus 0.00032 waves, best Strehl at -1.6e-8 R = -0.00352 µm,
        // the bundle's smallest RMS spot 1.1 times as far; the pupil's is left at 0.
        "[µm]; (end): at an end of the sweep, widen it\n  field           best Strehl         "
        "Strehl there  RMS spot (pupil)    RMS spot (bundle)\n",
        "  2′              -0.00352            0.9999        +0                  -0.003872\n",
        "  1′              -0.00176 (end)      1.0000",
        "  Zernike terms (Noll's order, waves RMS over the pupil), the fit's residual RMS:\n",
        "  field           Z4 defocus          Z5 astigmatism 45°  Z6 astigmatism 0°   Z7 coma y",
        "  2′              0.00032             0                   0                   0.0016",
        // F2's 2′ field: diffraction radii 0.5145 and 1.7 λN (λN = 1.528 µm), geometric 80 %
        // missing.
        "  2′              0.786                   2.597                   0.1118                  "
        "-\n",
        "  The bundles' own rays (those of the spots CSV), weighted by their pupil areas:\n"
        "  field           rays reached/blocked    RMS       PV        RMS-tilt  PV-tilt\n"
        "  0′              96/16                   0.02      0.09      0.015     0.07\n"
        "  0.5′            96/16 (16 found again)  0.02",
        "  Encircled energy: the radii that hold 50 % and 80 % of the light\n"
        "  field           diffraction 50 % [µm]   diffraction 80 % [µm]   geometric 50 % [µm]     "
        "geometric 80 % [µm]\n",
        // A zero offset is "+0", never "-0"; an added angle has no bundle's plane: "-".
        "  0′              +0                  1.0000        +0                  +0\n",
        "  0.25′ (added)   -0.00044            1.0000        +0                  -\n",
    };
    for (const char* line : lines) EXPECT_TRUE(Contains(text, line)) << line << "\n---\n" << text;
    // No line ends in a space.
    EXPECT_FALSE(Contains(text, " \n"));
}

TEST(WavefrontReport, JsonKeysNameTheirUnits) {
    JsonWriter writer;
    writer.BeginObject();
    // This writes one named member, so the caller must open the object before it and close it
    // after.
    WriteWavefrontMember(writer, Synthetic(), Millimetres());
    writer.EndObject();
    const nlohmann::json j = nlohmann::json::parse(writer.Text())["wavefront"];
    EXPECT_EQ(j["units"]["opd"], "waves");
    EXPECT_EQ(j["wavelengthNm"], 550.0);
    EXPECT_EQ(j["pupilSamples"], 64);
    EXPECT_EQ(j["traced"], true);
    const nlohmann::json& f2 = j["F2"];
    // Exact comparison: the writer has to print enough digits for the same double to be read back.
    EXPECT_EQ(f2["workingFNumber"], 2.7777777777777777);
    EXPECT_EQ(f2["fNumber"], 2.7324072505239863);
    EXPECT_DOUBLE_EQ(f2["airyRadiusUm"].get<double>(),
                     1.2196698912665045 * 2.5e-6 * 2.7777777777777777 * 220e3);
    const nlohmann::json& wide = f2["fields"][5];
    EXPECT_EQ(wide["bundle"], 4);
    EXPECT_EQ(wide["fieldAngleArcmin"], 2.0);
    EXPECT_EQ(wide["azimuthDeg"], -45.0);
    // Compared with a few units of rounding allowed, as d is the product 0.016 × 0.02 and need not
    // equal the literal bit for bit.
    EXPECT_DOUBLE_EQ(wide["rmsWaves"].get<double>(), 0.01032);
    EXPECT_EQ(wide["zernike"][3]["name"], "defocus");
    EXPECT_EQ(wide["zernike"][3]["noll"], 4);
    EXPECT_DOUBLE_EQ(wide["zernike"][3]["waves"].get<double>(), 0.00032);
    EXPECT_DOUBLE_EQ(wide["throughFocus"]["bestStrehlOffsetUm"].get<double>(),
                     -0.00032 / 2e4 * 220e3);
    EXPECT_DOUBLE_EQ(wide["throughFocus"]["offsetsUm"][20].get<double>(), 1e-5 * 220e3);
    // Cycles per R over 220 mm per R.
    EXPECT_DOUBLE_EQ(wide["mtf"]["frequencyCyclesPerMm"][64].get<double>(),
                     1.0 / (2.5e-6 * 2.7777777777777777) / 220.0);
    EXPECT_EQ(wide["bundleRays"]["rays"], 112);
    EXPECT_EQ(wide["bundleRays"]["blocked"], 16);
    EXPECT_EQ(wide["bundleRays"]["rmsNoTiltWaves"], 0.015);
    EXPECT_EQ(f2["fields"][2]["bundleRays"]["foundByFallback"], 16);
    EXPECT_TRUE(wide["encircledEnergy"]["geometric"]["r80R"].is_null());
    EXPECT_TRUE(wide["encircledEnergy"]["geometric"]["r80Um"].is_null());
    // An added angle: no RMS-spot best plane, no pictures.
    const nlohmann::json& added = f2["fields"][1];
    EXPECT_EQ(added["bundle"], -1);
    EXPECT_TRUE(added["throughFocus"]["bestRmsSpotOffsetR"].is_null());
    EXPECT_EQ(added["throughFocus"]["bestPupilRmsSpotOffsetR"], 0.0);
    EXPECT_EQ(added["throughFocus"]["bestStrehlBracketed"], true);
    EXPECT_EQ(f2["fields"][3]["throughFocus"]["bestStrehlBracketed"], false);
    EXPECT_FALSE(added.contains("mtf"));
    EXPECT_FALSE(added.contains("bundleRays"));
    // Without R in mm, lengths in R only.
    JsonWriter plain;
    // The same analysis again with default units, to show which members depend on the report's R
    // in mm.
    plain.BeginObject();
    WriteWavefrontMember(plain, Synthetic(), ReportUnits{});
    plain.EndObject();
    const nlohmann::json r = nlohmann::json::parse(plain.Text())["wavefront"]["F2"];
    EXPECT_FALSE(r.contains("airyRadiusUm"));
    // The design's scale is known all the same: frequencies in cycles/mm.
    EXPECT_DOUBLE_EQ(r["fields"][5]["mtf"]["frequencyCyclesPerMm"][64].get<double>(),
                     1.0 / (2.5e-6 * 2.7777777777777777) / 220.0);
}

TEST(WavefrontReport, UntracedAnalysisListsItsFieldsOnly) {
    WavefrontAnalysis w = Synthetic();
    // The figures stay filled in, so the missing "Strehl" shows that the text goes by this flag
    // and not by empty data.
    w.traced = false;
    const std::string text = WavefrontText(w, ReportUnits{});
    EXPECT_TRUE(Contains(text, "  fields: 0′, 0.25′ (added), 0.5′, 1′, 1.5′, 2′\n")) << text;
    EXPECT_FALSE(Contains(text, "Strehl"));
}

// The number of distinct colours in a PNG file (0 when it cannot be read).
size_t ColoursOf(const std::string& path, int* width, int* height) {
    // On failure Cairo returns a surface in an error state rather than null, so the status is
    // checked and the surface destroyed either way. Width and height are then left as the caller
    // set them.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::set<uint32_t> colours;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        *width = cairo_image_surface_get_width(s);
        *height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < *height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s));
            // The mask drops the top byte, which holds alpha or nothing, so that only red, green
            // and blue tell colours apart.
            for (int x = 0; x < *width; ++x) colours.insert(row[x] & 0xFFFFFFu);
        }
    }
    cairo_surface_destroy(s);
    return colours.size();
}

TEST(WavefrontReport, EveryPictureIsDrawnWholeUnderItsName) {
    const std::vector<NamedFigure> figures =
        WavefrontFigures(Synthetic(), Millimetres(), "Synthetic design");
    std::vector<std::string> names;
    for (const NamedFigure& f : figures) names.push_back(f.name);
    // Order counts as well as spelling, since whole vectors are compared. A mismatch does not stop
    // the test, so the pictures are still drawn.
    EXPECT_EQ(names, WavefrontFigureNames());
    const TempFolder temp;
    const char* keep = std::getenv("CATOPTRIX_FIGURE_DIR");
    // A variable that is set but empty counts as unset.
    const std::string folder = keep && *keep ? keep : temp.path();
    for (const NamedFigure& f : figures) {
        std::string error;
        const std::string png = folder + "/" + f.name + ".png";
        ASSERT_TRUE(WritePngFigure(png, f.page, &error)) << error;
        int width = 0, height = 0;
        // This call also fills width and height, so it must come before the size checks. An
        // unreadable file gives 0 colours and a size of 0 × 0, failing all three.
        EXPECT_GE(ColoursOf(png, &width, &height), 16u) << f.name;
        // Two pixels per page unit, rounded up: a width of 400.3 would give 801 pixels.
        EXPECT_EQ(width, static_cast<int>(std::ceil(f.page.width * 2))) << f.name;
        EXPECT_EQ(height, static_cast<int>(std::ceil(f.page.height * 2))) << f.name;
    }
}

}  // namespace
