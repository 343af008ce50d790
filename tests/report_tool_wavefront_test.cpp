// The report tool's wavefront section as a user runs it: the figures of the
// built-in design in their places and units (the on-axis focus perfect to
// rounding, the 0.5′ field's chief rays found again, the best planes of
// Strehl and of RMS spot side by side, the MTF's cutoff in cycles/mm), the
// same bits on one thread as on all, the added field angles, and the
// pictures written whole under their names.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/report_tool_run.h"

namespace {

using nlohmann::json;

const json& Wavefront(const std::string& arguments) {
    static std::map<std::string, json> cache;
    auto it = cache.find(arguments);
    if (it == cache.end()) {
        const ToolRun run = RunReport("--json --wavefront " + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        it = cache.emplace(arguments, json::parse(run.out)["wavefront"]).first;
    }
    return it->second;
}

TEST(ReportToolWavefront, TheBuiltInDesignsFiguresAreInTheirPlaces) {
    const json& w = Wavefront("");
    EXPECT_EQ(w["traced"], true);
    EXPECT_EQ(w["pupilSamples"], 64);
    EXPECT_EQ(w["wavelengthNm"], 550.0);
    const json& f2 = w["F2"];
    const double obscuration = f2["obscurationRatio"].get<double>();
    EXPECT_GT(obscuration, 0.25);
    EXPECT_LT(obscuration, 0.4);
    const json& axis = f2["fields"][0];
    EXPECT_EQ(axis["fieldAngleArcmin"], 0.0);
    // Equal paths by construction: the on-axis OPD is rounding, about 1e-9 waves.
    EXPECT_LT(axis["rmsWaves"].get<double>(), 1e-7);
    EXPECT_GT(axis["strehl"].get<double>(), 0.9999);
    // The grid points inside the aperture: a 64 × 64 grid over the disc holds
    // 3228 of them (π 32² ≈ 3217).
    EXPECT_EQ(axis["reached"].get<int>() + axis["blocked"].get<int>(), 3228);
    EXPECT_NEAR(double(axis["blocked"].get<int>()) / 3228, obscuration * obscuration, 0.02);
    // Diffraction-limited over the field: Strehl and Maréchal agree at small RMS.
    for (const json& field : f2["fields"]) {
        const double strehl = field["strehl"].get<double>();
        EXPECT_GT(strehl, 0.98) << field["fieldAngleArcmin"];
        EXPECT_NEAR(field["marechalStrehl"].get<double>(), strehl, 2e-3);
        ASSERT_EQ(field["zernike"].size(), 37u);
        EXPECT_EQ(field["zernike"][3]["name"], "defocus");
        // The plane of best Strehl within one sweep step of the smallest RMS spot's.
        const json& tf = field["throughFocus"];
        ASSERT_EQ(tf["offsetsR"].size(), 41u);
        EXPECT_NEAR(tf["bestStrehlOffsetR"].get<double>(), tf["bestRmsSpotOffsetR"].get<double>(),
                    1.8665123456790126e-06)
            << field["fieldAngleArcmin"];
        EXPECT_NEAR(tf["bestPupilRmsSpotOffsetR"].get<double>(),
                    tf["bestRmsSpotOffsetR"].get<double>(), 1.8665123456790126e-06)
            << field["fieldAngleArcmin"];
        ASSERT_EQ(tf["rmsSpotRadiusR"].size(), 41u);
        // The cutoff 1/(λN) = 1/(2.5e-6 R × 1/(2 × 0.18)) over 220 mm per R.
        EXPECT_NEAR(field["mtf"]["frequencyCyclesPerMm"].back().get<double>(), 654.5454545454545,
                    1e-9);
        EXPECT_DOUBLE_EQ(field["mtf"]["limitTangential"][0].get<double>(), 1.0);
        // Four image samples a λN over a field 64 λN wide.
        EXPECT_EQ(field["psf"]["transformSize"], 256);
        EXPECT_EQ(field["psf"]["spacingLambdaN"], 0.25);
    }
    // The 0.5′ field's 16 chief rays, lost by the start-up's search, are found again.
    const json& half = f2["fields"][1];
    EXPECT_EQ(half["fieldAngleArcmin"], 0.5);
    EXPECT_EQ(half["bundleRays"]["rays"], 112);
    EXPECT_EQ(half["bundleRays"]["foundByFallback"], 16);
    // The fields lie at -45°: the MTF's tangential curve runs along the field, so
    // F1's coma parts it from the sagittal one (along x and y they are mirror
    // images of each other and equal).
    for (int k = 1; k <= 2; ++k) {
        const json& mtf = w["F1"]["fields"][k]["mtf"];
        EXPECT_GT(
            std::fabs(mtf["tangential"][20].get<double>() - mtf["sagittal"][20].get<double>()),
            0.02)
            << k;
    }
    // F1 is not diffraction-limited off axis: its Strehl falls with the field.
    const json& f1 = w["F1"]["fields"];
    EXPECT_LT(f1[4]["strehl"].get<double>(), f1[1]["strehl"].get<double>());
    EXPECT_LT(f1[4]["strehl"].get<double>(), 0.2);
}

TEST(ReportToolWavefront, OneThreadGivesTheSameBitsAsEveryCore) {
    EXPECT_EQ(Wavefront("--threads 1").dump(), Wavefront("--threads 4").dump());
    EXPECT_EQ(Wavefront("--threads 1").dump(), Wavefront("").dump());
}

TEST(ReportToolWavefront, AddedFieldAnglesHaveFiguresButNoPictures) {
    const json& fields = Wavefront("--field-samples 3 --pupil-samples 32")["F2"]["fields"];
    // Quarters of 2′ are the bundles' own angles, so nothing is added; thirds add two.
    ASSERT_EQ(fields.size(), 5u);
    const json& thirds = Wavefront("--field-samples 2 --pupil-samples 32")["F2"]["fields"];
    ASSERT_EQ(thirds.size(), 7u);
    const json& added = thirds[2];  // 2/3′ after 0′ and 0.5′
    EXPECT_EQ(added["bundle"], -1);
    EXPECT_NEAR(added["fieldAngleArcmin"].get<double>(), 2.0 / 3.0, 1e-12);
    EXPECT_GT(added["strehl"].get<double>(), 0.98);
    EXPECT_TRUE(added["throughFocus"]["bestRmsSpotOffsetR"].is_null());
    EXPECT_FALSE(added.contains("mtf"));
    EXPECT_FALSE(added.contains("bundleRays"));
    EXPECT_EQ(Wavefront("--pupil-samples 32")["pupilSamples"], 32);
}

// A PNG file's size from its header: width and height, big-endian, at bytes 16 and 20.
std::pair<int, int> PngSize(const std::string& bytes) {
    auto at = [&](size_t k) {
        return (static_cast<unsigned char>(bytes[k]) << 24) |
               (static_cast<unsigned char>(bytes[k + 1]) << 16) |
               (static_cast<unsigned char>(bytes[k + 2]) << 8) |
               static_cast<unsigned char>(bytes[k + 3]);
    };
    return bytes.size() < 24 ? std::pair{0, 0} : std::pair{at(16), at(20)};
}

TEST(ReportToolWavefront, PicturesAreWrittenWholeUnderTheirNames) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    const ToolRun run = RunReport("--quiet --wavefront --svg " + folder + " --pdf " + folder +
                                  "/report.pdf --png " + folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Five field bundles: panels in two rows of three.
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {
        {"opd-map-F2", 1860, 1312},
        {"psf-F1", 1860, 1312},
        {"mtf-F2", 1920, 1304},
        {"encircled-energy-F1", 1920, 1304},
        {"opd-fans-F1", 1920, 1304},
        {"ray-fans-F2", 1920, 1304},
        {"through-focus-strehl", 1320, 1304},
        {"field-curves", 1920, 1304},
    };
    for (const auto& p : pictures) {
        const std::string png = ReadWholeFile(folder + "/" + p.name + ".png");
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << p.name;
        EXPECT_EQ(PngSize(png), std::make_pair(p.width, p.height)) << p.name;
        EXPECT_GT(png.size(), 20000u) << p.name << ": nearly blank";
        const std::string svg = ReadWholeFile(folder + "/" + p.name + ".svg");
        EXPECT_NE(svg.find("</svg>"), std::string::npos) << p.name;
    }
    const std::string pdf = ReadWholeFile(folder + "/report.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Without --wavefront, none of them.
    const TempFolder plain;
    ASSERT_EQ(RunReport("--quiet --png " + plain.path()).exitCode, 0);
    EXPECT_EQ(FolderListing(plain.path()).find("opd-map"), std::string::npos);
}

TEST(ReportToolWavefront, HelpNamesTheOptions) {
    const ToolRun run = RunReport("--help");
    ASSERT_EQ(run.exitCode, 0);
    for (const char* option : {"--wavefront ", "--field-samples", "--wavefront --png pictures/"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
