// The report tool's analysis outputs: the statistics in the JSON agree with
// its own spots, the CSV holds exactly the JSON's spots, the through-focus
// sweep finds the on-axis focus on the nominal planes, units in mm and µm
// follow from the radius, and the pictures are complete files.
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/report_tool_run.h"

namespace {

using nlohmann::json;

// Runs the tool once for each distinct argument string and keeps the parsed output for the rest of
// the process. The returned reference stays valid because later insertions into a std::map do not
// move its elements. Output that is not valid JSON makes json::parse throw, so nothing is cached
// for it.
const json& Report(const std::string& arguments) {
    static std::map<std::string, json> cache;
    auto it = cache.find(arguments);
    if (it == cache.end()) {
        const ToolRun run = RunReport(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << "no progress line when standard error is no terminal";
        it = cache.emplace(arguments, json::parse(run.out)).first;
    }
    return it->second;
}

// Centroid and radii of one bundle's spots in the JSON, in long double.
struct Reference {
    int spots = 0;
    long double cx = 0, cy = 0, rms = 0, geo = 0;
};

// Each point is [bundle, ring, ray, x, y]. The first pass finds the centroid, the second the
// deviations from it, so the order matters. Spots at x = 0, 0 and 3 with y = 0 give cx = 1,
// squared deviations 1, 1 and 4, rms = sqrt(6 / 3) = 1.414 and geo = 2. The bundle must have at
// least one spot, as both averages divide by the count.
Reference ReferenceOf(const json& points, int bundle) {
    Reference r;
    for (const json& p : points) {
        if (p[0] != bundle) continue;
        r.cx += p[3].get<double>();
        r.cy += p[4].get<double>();
        ++r.spots;
    }
    r.cx /= r.spots;
    r.cy /= r.spots;
    long double sum = 0;
    for (const json& p : points) {
        if (p[0] != bundle) continue;
        const long double dx = p[3].get<double>() - r.cx, dy = p[4].get<double>() - r.cy;
        sum += dx * dx + dy * dy;
        r.geo = std::max(r.geo, std::sqrt(dx * dx + dy * dy));
    }
    r.rms = std::sqrt(sum / r.spots);
    return r;
}

TEST(ReportToolAnalysis, StatisticsAgreeWithTheReportedSpots) {
    const json& report = Report("--json");
    for (const char* focus : {"F1", "F2"}) {
        const json& points = report["spots"][focus]["points"];
        const json& bundles = report["statistics"][focus]["bundles"];
        ASSERT_EQ(bundles.size(), 6u);
        for (const json& b : bundles) {
            const Reference r = ReferenceOf(points, b["bundle"]);
            EXPECT_EQ(b["spots"], r.spots) << focus << " " << b["bundle"];
            // Relative to the radius, with a small absolute floor so that a radius of almost zero
            // still leaves room for rounding.
            const double tolerance = 1e-9 * std::fabs(double(r.rms)) + 1e-20;
            // The floor of 1e-18 matters for a centroid on or very near the axis, where positive
            // and negative coordinates cancel and a purely relative tolerance would shrink to
            // nothing.
            EXPECT_NEAR(b["centroidR"][0].get<double>(), double(r.cx),
                        1e-18 + 1e-12 * std::fabs(double(r.cx)));
            EXPECT_NEAR(b["centroidR"][1].get<double>(), double(r.cy),
                        1e-18 + 1e-12 * std::fabs(double(r.cy)));
            EXPECT_NEAR(b["rmsRadiusR"].get<double>(), double(r.rms), tolerance)
                << focus << b["bundle"];
            EXPECT_NEAR(b["geometricRadiusR"].get<double>(), double(r.geo),
                        1e-9 * double(r.geo) + 1e-20);
            // Checks that the ratio fits the radius and the Airy radius printed in the same
            // report; the Airy radius itself is taken as given.
            EXPECT_DOUBLE_EQ(b["rmsInAiry"].get<double>(),
                             b["rmsRadiusR"].get<double>() /
                                 report["statistics"][focus]["airyRadiusR"].get<double>());
        }
    }
    // The 0.5′ field loses its 16 chief rays (ring 0) at the secondary.
    const json& half = report["statistics"]["F2"]["bundles"][2];
    EXPECT_EQ(half["fieldAngleArcmin"], 0.5);
    // 7 rings of 16 rays are 112; without the 16 of ring 0, 96 spots remain. With no chief ray
    // arriving there is no chief position either, hence the null.
    EXPECT_EQ(half["rays"], 112);
    EXPECT_EQ(half["spots"], 96);
    EXPECT_TRUE(half["chiefR"].is_null());
    EXPECT_EQ(report["statistics"]["F2"]["fNumber"], 2.7324072505239863);
}

TEST(ReportToolAnalysis, EachFocusHasBothFNumbersNamed) {
    const json& statistics = Report("--json")["statistics"];
    // F2: NA 0.18, so 1/(2 tan(asin 0.18)) and 1/(2 × 0.18).
    EXPECT_EQ(statistics["F2"]["numericalAperture"], 0.18);
    EXPECT_EQ(statistics["F2"]["fNumber"], 2.7324072505239863);
    EXPECT_EQ(statistics["F2"]["workingFNumber"], 2.7777777777777777);
    // F1: the cone from the secondary's rim (radius 0.0668209196 R, 0.5385174906 R
    // before F1, the design table's figures): sqrt(r² + L²)/(2 r).
    EXPECT_NEAR(statistics["F1"]["workingFNumber"].get<double>(), 4.0604598950, 2e-9);
    EXPECT_NEAR(statistics["F1"]["numericalAperture"].get<double>(), 0.12313876, 1e-7);
    // The working N, not the cone N, is the focal length over the entrance diameter at
    // F2 (2.7784 against 2.7778, and 2.7324).
    EXPECT_NEAR(statistics["F2"]["focalLengthR"].get<double>() / (2.0 * 0.20833333333333334),
                statistics["F2"]["workingFNumber"].get<double>(), 1e-3);
    const ToolRun run = RunReport("");
    EXPECT_NE(run.out.find("  focus  N           working N   Airy radius"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  F2     2.7324      2.7778      8.33e-06 R"), std::string::npos);
}

TEST(ReportToolAnalysis, WavefrontSectionHasTheFieldsAsked) {
    const json& report = Report("--json --wavefront --field-samples 7");
    const json& wavefront = report["wavefront"];
    EXPECT_EQ(wavefront["units"]["opd"], "waves");
    EXPECT_EQ(wavefront["F2"]["workingFNumber"], 2.7777777777777777);
    EXPECT_EQ(wavefront["F2"]["fNumber"], 2.7324072505239863);
    // 1.22 λ N = 1.2196698912665045 × 2.5e-6 R × 1/(2 × 0.18).
    EXPECT_DOUBLE_EQ(wavefront["F2"]["airyRadiusR"].get<double>(), 8.469929800461837e-06);
    // Every eighth of 2′: the five bundles and 0.25′, 0.75′, 1.25′, 1.75′ between them.
    const double angles[] = {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    const int bundles[] = {0, -1, 1, -1, 2, -1, 3, -1, 4};
    for (const char* focus : {"F1", "F2"}) {
        const json& fields = wavefront[focus]["fields"];
        ASSERT_EQ(fields.size(), 9u) << focus;
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(fields[k]["fieldAngleArcmin"].get<double>(), angles[k], 1e-12);
            EXPECT_EQ(fields[k]["bundle"], bundles[k]);
        }
    }
    EXPECT_FALSE(Report("--json").contains("wavefront"));
    const ToolRun text = RunReport("--wavefront");
    EXPECT_NE(text.out.find("\nWavefront at λ = 550 nm"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("F2  NA 0.18: working N = 1/(2 NA) 2.7778, N = 1/(2 tan u) 2.7324"),
              std::string::npos);
}

TEST(ReportToolAnalysis, TextNamesTheLostRaysInWords) {
    const ToolRun run = RunReport("");
    EXPECT_NE(run.out.find("the 16 chief rays of the 0.5′ field are lost at the secondary"),
              std::string::npos)
        << run.out;
    // The count of 16 is that of the lost chief rays: one 400 Hz tone for each.
    EXPECT_NE(run.out.find("16 × 400 Hz at the secondary: the hit search did not converge"),
              std::string::npos);
}

TEST(ReportToolAnalysis, CsvHoldsExactlyTheSpotsOfTheJson) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    // One run writes both the CSV and the JSON, so they describe the same spots. The cached Report
    // is not used, because the path changes with the temporary folder and the file has to be
    // written now.
    const ToolRun run = RunReport("--json --spots-csv " + folder + "/spots.csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = json::parse(run.out);
    std::istringstream csv(ReadWholeFile(folder + "/spots.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "focus,bundle,field_arcmin,ring,ray,x_R,y_R");
    // Keyed by focus, bundle, ring and ray, which identify a spot in both outputs; the order of
    // the rows therefore does not matter.
    std::map<std::tuple<std::string, int, int, int>, std::pair<double, double>> rows;
    while (std::getline(csv, line)) {
        std::istringstream cells(line);
        std::string focus, bundle, field, ring, ray, x, y;
        std::getline(cells, focus, ',');
        std::getline(cells, bundle, ',');
        std::getline(cells, field, ',');
        std::getline(cells, ring, ',');
        std::getline(cells, ray, ',');
        std::getline(cells, x, ',');
        std::getline(cells, y, ',');
        // The field angle is read only to step over its column and takes no part in the key.
        rows[{focus, std::stoi(bundle), std::stoi(ring), std::stoi(ray)}] = {
            std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr)};
    }
    size_t compared = 0;
    for (const char* focus : {"F1", "F2"}) {
        for (const json& p : report["spots"][focus]["points"]) {
            const auto key = std::make_tuple(std::string(focus), p[0].get<int>(), p[1].get<int>(),
                                             p[2].get<int>());
            ASSERT_EQ(rows.count(key), 1u) << focus << p;
            // Same bits: the CSV reads back to the very doubles of the JSON.
            EXPECT_EQ(rows[key].first, p[3].get<double>()) << focus << p;
            EXPECT_EQ(rows[key].second, p[4].get<double>()) << focus << p;
            ++compared;
        }
    }
    // The loop proves that each JSON spot has its row; equal totals then rule out rows for spots
    // the JSON does not have.
    EXPECT_EQ(compared, rows.size());
    // Five complete bundles of 112 and one of 96 are 656 spots for each focus, 1312 in all.
    EXPECT_EQ(compared, 2u * (5 * 112 + 96));
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream csv(text);
    for (std::string line; std::getline(csv, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The wavefront CSV has a row for every row of the spots CSV, the same rays in
// the same order, each with its entrance point, its OPD in waves, what blocks
// it and the pupil area it stands for. On the axis every path is equal, so
// the OPD is rounding; rings 0 and 1 lie in the secondary's shadow, and each
// bundle's areas add up to the stop, pi (5/24)^2.
TEST(ReportToolAnalysis, WavefrontCsvHasARowForEverySpot) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    const ToolRun run = RunReport("--quiet --spots-csv " + folder + "/spots.csv --wavefront-csv " +
                                  folder + "/opd.csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto spots = CsvRows(ReadWholeFile(folder + "/spots.csv"));
    const auto opd = CsvRows(ReadWholeFile(folder + "/opd.csv"));
    ASSERT_EQ(opd.size(), spots.size());
    ASSERT_FALSE(opd.empty());
    const std::vector<std::string> header = {"focus",   "bundle",       "field_arcmin", "ring",
                                             "ray",     "x_R",          "y_R",          "opd_waves",
                                             "blocker", "pupil_area_R2"};
    EXPECT_EQ(opd[0], header);
    std::map<std::pair<std::string, std::string>, double> area;
    for (size_t k = 1; k < opd.size(); ++k) {
        ASSERT_EQ(opd[k].size(), 10u) << k;
        for (int c = 0; c < 5; ++c) EXPECT_EQ(opd[k][c], spots[k][c]) << k;
        const double waves = std::strtod(opd[k][7].c_str(), nullptr);
        const int ring = std::stoi(opd[k][3]);
        EXPECT_TRUE(std::isfinite(waves)) << k;
        area[{opd[k][0], opd[k][1]}] += std::strtod(opd[k][9].c_str(), nullptr);
        if (opd[k][1] == "-1" || opd[k][1] == "0") {
            EXPECT_LT(std::fabs(waves), 1e-8) << k;
            EXPECT_EQ(opd[k][8], ring < 2 ? "secondary" : "none") << k;
        } else if (opd[k][0] == "F2") {
            EXPECT_LT(std::fabs(waves), 0.1) << k;  // F2 is diffraction limited
        }
    }
    EXPECT_EQ(area.size(), 12u);
    for (const auto& [bundle, sum] : area) {
        if (bundle.second == "1") continue;  // the 0.5′ field's lost chief rays have no row
        EXPECT_NEAR(sum, 3.141592653589793 * 25.0 / 576.0, 1e-15) << bundle.first << bundle.second;
    }
}

// The OPD is in waves of the design's wavelength: at R = 2000 mm the 550 nm
// are 2.75e-7 R instead of 2.5e-6 R, so every path difference is 2000 / 220
// times as many waves; at 1100 nm half as many. A stated scale adds the
// entrance point in mm, R and the wavelength, as the spots CSV does.
TEST(ReportToolAnalysis, WavefrontCsvCountsWavesOfTheDesignsWavelength) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    struct Case {
        const char* options;
        double factor;  // waves against the built-in 550 nm at 220 mm
        const char* radius;
        const char* wavelength;
    } cases[] = {{"", 1.0, nullptr, nullptr},
                 {"--radius-mm 2000", 2000.0 / 220.0, "2000", "550"},
                 {"--wavelength-nm 1100", 0.5, nullptr, nullptr},
                 {"--radius-mm 220 --wavelength-nm 1100", 0.5, "220", "1100"}};
    std::vector<std::vector<std::string>> reference;
    for (const Case& c : cases) {
        const ToolRun run = RunReport(std::string("--quiet ") + c.options + " --wavefront-csv " +
                                      folder + "/opd.csv");
        ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
        const auto rows = CsvRows(ReadWholeFile(folder + "/opd.csv"));
        if (reference.empty()) reference = rows;
        ASSERT_EQ(rows.size(), reference.size()) << c.options;
        ASSERT_EQ(rows[0].size(), c.radius ? 14u : 10u) << c.options;
        if (c.radius) {
            EXPECT_EQ(rows[0][10], "x_mm");
            EXPECT_EQ(rows[0][13], "wavelength_nm");
        }
        int compared = 0;
        for (size_t k = 1; k < rows.size(); ++k) {
            const double before = std::strtod(reference[k][7].c_str(), nullptr);
            const double now = std::strtod(rows[k][7].c_str(), nullptr);
            if (std::fabs(before) > 1e-3) {
                EXPECT_NEAR(now / before, c.factor, 1e-9 * c.factor) << c.options << " row " << k;
                ++compared;
            }
            if (c.radius) {
                const double mm = std::strtod(c.radius, nullptr);
                EXPECT_NEAR(std::strtod(rows[k][10].c_str(), nullptr),
                            std::strtod(rows[k][5].c_str(), nullptr) * mm, 1e-12 * mm);
                EXPECT_EQ(rows[k][12], c.radius);
                EXPECT_EQ(rows[k][13], c.wavelength);
            }
        }
        EXPECT_GT(compared, 500) << c.options;
    }
}

TEST(ReportToolAnalysis, ThroughFocusFindsTheOnAxisFocusOnTheNominalPlanes) {
    const json& report = Report("--json --through-focus");
    for (const char* focus : {"F1", "F2"}) {
        const json& f = report["throughFocus"][focus];
        EXPECT_EQ(f["offsetsR"].size(), 41u);
        const json& display = f["bundles"][0];
        // The bundle numbered -1 comes first in the list, so index 0 is not field bundle 0.
        EXPECT_EQ(display["bundle"], -1);
        EXPECT_TRUE(display["best"]["bracketed"].get<bool>());
        // The limit is a hundredth of the sweep's own step, so the same check suits both foci
        // whatever their step.
        EXPECT_LT(std::fabs(display["best"]["offsetR"].get<double>()),
                  f["stepR"].get<double>() / 100)
            << focus;
    }
    EXPECT_EQ(report["throughFocus"]["F2"]["nominalPlaneZR"], 1.1);
    // Without the option the key is still present and holds null. It has to be: operator[] on a
    // const json requires an existing key.
    EXPECT_TRUE(Report("--json")["throughFocus"].is_null());
}

TEST(ReportToolAnalysis, RadiusInMillimetresGivesMicrometresAndArcseconds) {
    const json& mm = Report("--json --radius-mm 220");
    const json& plain = Report("--json");
    EXPECT_EQ(mm["units"]["radiusMm"], 220);
    // 1.22 lambda = 3.05e-6 R: lambda = 2.5e-6 x 220 mm = 550 nm.
    EXPECT_NEAR(mm["units"]["wavelengthNm"].get<double>(), 550.0, 1e-9);
    EXPECT_TRUE(plain["units"]["radiusMm"].is_null());
    const json& b = mm["statistics"]["F2"]["bundles"][5];
    // 220 mm are 220000 µm, the factor from units of R to micrometres.
    EXPECT_DOUBLE_EQ(b["rmsRadiusUm"].get<double>(), b["rmsRadiusR"].get<double>() * 220000.0);
    const double focalLength = mm["statistics"]["F2"]["focalLengthR"];
    // A radius divided by the focal length is an angle in radians; 206264.806 is the number of
    // arcseconds in a radian, 180 × 3600 / π.
    EXPECT_DOUBLE_EQ(b["rmsRadiusArcsec"].get<double>(),
                     b["rmsRadiusR"].get<double>() / focalLength * 206264.80624709636);
    // The plate scale follows the 2′ field's centroid: 120″ over its distance from
    // the axis (to 1e-6: the focal length uses tan θ, which differs from θ by θ²/3).
    const json& c = b["centroidR"];
    // For 2′, θ is 5.818e-4, so θ²/3 is about 1.1e-7 and fits well within the relative tolerance
    // of 1e-6.
    const double expected = 120.0 / std::hypot(c[0].get<double>(), c[1].get<double>());
    EXPECT_NEAR(mm["statistics"]["F2"]["plateScaleArcsecPerR"].get<double>(), expected,
                1e-6 * expected);
}

TEST(ReportToolAnalysis, RadiusInMillimetresScalesTheSweepAndTheDesignTable) {
    const json& report = Report("--json --radius-mm 220 --through-focus");
    const json& f2 = report["throughFocus"]["F2"];
    EXPECT_DOUBLE_EQ(f2["stepUm"].get<double>(), f2["stepR"].get<double>() * 220000.0);
    const json& best = f2["bundles"][5]["best"];
    EXPECT_DOUBLE_EQ(best["offsetUm"].get<double>(), best["offsetR"].get<double>() * 220000.0);
    // The F2 plane at 1.1 R becomes 242 mm.
    EXPECT_DOUBLE_EQ(report["statistics"]["F2"]["planeZMm"].get<double>(), 1.1 * 220.0);
    // The text form is checked with the same radius, down to the column spacing of the row, so a
    // change in the table layout fails here too.
    const ToolRun text = RunReport("--radius-mm 220");
    // The primary: vertex z = R = 220 mm, semi-aperture 5/24 R = 45.83333 mm.
    EXPECT_NE(text.out.find("  1 primary     220             45.83333"), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find(" \n"), std::string::npos) << "no line ends in a space";
}

// The wavelength is the design's whatever the scale: at R = 2000 mm it stays
// 550 nm (2.75e-7 R), and only the spot windows' fixed product 1.22 λ =
// 3.05e-6 R stands for another wavelength there, 5000 nm, which the report
// names as such.
TEST(ReportToolAnalysis, TheWavelengthStaysTheDesignsAtAnotherScale) {
    const json& units = Report("--json --radius-mm 2000")["units"];
    EXPECT_EQ(units["radiusMm"], 2000);
    EXPECT_EQ(units["scaleMm"], 2000);
    EXPECT_EQ(units["wavelengthNm"], 550);
    EXPECT_EQ(units["wavelengthR"], 2.75e-07);
    EXPECT_EQ(units["airyProductR"], 3.05e-06);
    EXPECT_NEAR(units["airyProductWavelengthNm"].get<double>(), 5000.0, 1e-9);
    const ToolRun text = RunReport("--radius-mm 2000");
    EXPECT_NE(text.out.find("\nWavelength λ = 550 nm = 2.75e-07 R\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n  Airy radii as the spot windows draw them: 1.22 λ = 3.05e-6 R, "
                            "i.e. λ = 5000 nm at R = 2000 mm\n"),
              std::string::npos)
        << text.out;
}

// --wavelength-nm sets the analysis's wavelength and nothing else: the spot
// statistics and Airy radii of the spot windows keep their fixed product.
TEST(ReportToolAnalysis, WavelengthOptionChangesTheWavelengthAndNoSpotFigure) {
    const json& red = Report("--json --wavelength-nm 656.3");
    const json& plain = Report("--json");
    EXPECT_EQ(red["units"]["wavelengthNm"], 656.3);
    EXPECT_EQ(red["units"]["wavelengthR"], 2.983181818181818e-06);  // 656.3 / 220e6
    EXPECT_TRUE(red["units"]["radiusMm"].is_null()) << "a wavelength alone states no scale";
    EXPECT_EQ(red["statistics"], plain["statistics"]);
    EXPECT_EQ(red["airyRadius"], plain["airyRadius"]);
    const json& both = Report("--json --wavelength-nm 10600 --radius-mm 1000")["units"];
    EXPECT_EQ(both["wavelengthR"], 1.06e-05);
    EXPECT_NE(
        RunReport("--wavelength-nm 656.3")
            .out.find("\nWavelength λ = 656.3 nm = 2.983e-06 R at R = 220 mm (the built-in scale"),
        std::string::npos);
}

// With a scale every CSV row also gives the spot in µm and says R and λ;
// without one the CSV is as it always was (CsvHoldsExactlyTheSpotsOfTheJson).
TEST(ReportToolAnalysis, CsvWithAScaleAddsMicrometresAndStatesRAndTheWavelength) {
    const TempFolder temp;
    const std::string csvPath = temp.path() + "/spots.csv";
    const ToolRun run = RunReport("--radius-mm 2000 --wavelength-nm 600 --spots-csv " + csvPath);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream csv(ReadWholeFile(csvPath));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "focus,bundle,field_arcmin,ring,ray,x_R,y_R,x_um,y_um,radius_mm,wavelength_nm");
    int rows = 0;
    bool offAxis = false;
    while (std::getline(csv, line)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 11u) << line;
        const double x = std::stod(cells[5]), y = std::stod(cells[6]);
        // 1 R = 2000 mm = 2e6 µm.
        EXPECT_DOUBLE_EQ(std::stod(cells[7]), x * 2e6) << line;
        EXPECT_DOUBLE_EQ(std::stod(cells[8]), y * 2e6) << line;
        EXPECT_EQ(cells[9], "2000") << line;
        EXPECT_EQ(cells[10], "600") << line;
        offAxis = offAxis || std::fabs(std::stod(cells[8])) > 1000.0;
        ++rows;
    }
    EXPECT_EQ(rows, 2 * (5 * 112 + 96));
    EXPECT_TRUE(offAxis) << "the 2′ field lies millimetres off the axis at F2";
}

// The pictures need a sweep, but only --through-focus puts its tables into
// the text: a picture run prints the plain report.
TEST(ReportToolAnalysis, OnlyThroughFocusAddsItsTablesToTheText) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    const std::string plain = RunReport("--quiet").out;
    const std::string swept = RunReport("--quiet --through-focus").out;
    ASSERT_EQ(plain.find("Through focus at"), std::string::npos) << plain;
    ASSERT_NE(swept.find("\nThrough focus at F2:"), std::string::npos) << swept;
    const struct {
        std::string arguments;
        const std::string& text;
    } cases[] = {
        {"--png " + folder, plain},
        {"--svg " + folder, plain},
        {"--pdf " + folder + "/r.pdf", plain},
        {"--png " + folder + " --through-focus", swept},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunReport("--quiet " + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, c.text) << c.arguments;
    }
}

TEST(ReportToolAnalysis, PicturesAreCompleteFiles) {
    const TempFolder temp;
    const std::string& folder = temp.path();
    const ToolRun run = RunReport("--quiet --png " + folder + " --svg " + folder + " --pdf " +
                                  folder + "/report.pdf");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole listing is compared, so a picture too many fails the test just as a missing one
    // does.
    EXPECT_EQ(FolderListing(folder),
              "main-window-rays.png\nmain-window.png\nreport.pdf\nsection.png\nsection.svg\n"
              "spot-matrix.png\nspot-matrix.svg\nspot-window-F1.png\nspot-window-F2.png\n"
              "through-focus-F1.png\nthrough-focus-F1.svg\nthrough-focus-F2.png\n"
              "through-focus-F2.svg\nthrough-focus-curves.png\nthrough-focus-curves.svg\n");
    for (const char* png :
         {"spot-matrix.png", "section.png", "main-window.png", "spot-window-F2.png"}) {
        // The eight signature bytes that open every PNG file; they show the kind of file, not that
        // its image data are whole.
        EXPECT_EQ(ReadWholeFile(folder + "/" + png).substr(0, 8), "\x89PNG\r\n\x1a\n") << png;
    }
    // The closing tag comes last in an SVG, so a file cut short would lack it.
    EXPECT_NE(ReadWholeFile(folder + "/section.svg").find("</svg>"), std::string::npos);
    const std::string pdf = ReadWholeFile(folder + "/report.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The page total in the PDF's page tree, searched for as plain text; it is found only while
    // that object is written uncompressed.
    EXPECT_NE(pdf.find("/Count 5"), std::string::npos) << "five pages";
}

}  // namespace

namespace {

// On a terminal the tool shows what it is doing on one line of standard error
// and clears it at the end; --quiet keeps it silent.
TEST(ReportToolAnalysis, ProgressLineOnlyOnATerminalAndNotWithQuiet) {
    if (RunShell("command -v script").exitCode != 0) GTEST_SKIP() << "no script(1) for a terminal";
    const TempFolder temp;
    const std::string& folder = temp.path();
    const std::string tool = std::string(CATOPTRIX_REPORT) + " --through-focus --png " + folder;
    // script runs the command on a pseudo-terminal and passes on what appears there. Standard
    // output goes to /dev/null inside the quotes, so what is captured is the tool's standard
    // error; the last /dev/null takes the typescript file.
    const ToolRun shown = RunShell("script -qec '" + tool + " >/dev/null' /dev/null");
    // The carriage return goes to the start of the line and ESC [K clears to its end, so a short
    // message leaves no remains of a longer one before it.
    EXPECT_NE(shown.out.find("\r\033[Kcatoptrix-report: building the model ..."), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("catoptrix-report: sweeping through focus ..."), std::string::npos);
    // The clearing sequence is four bytes long: carriage return, ESC, [ and K. Nothing may follow
    // it.
    EXPECT_EQ(shown.out.substr(shown.out.size() - 4), "\r\033[K")
        << "the line is cleared at the end";
    // Run on a pseudo-terminal as well, so the silence comes from --quiet and not from the lack of
    // a terminal.
    const ToolRun quiet = RunShell("script -qec '" + tool + " --quiet >/dev/null' /dev/null");
    EXPECT_EQ(quiet.out.find("catoptrix-report:"), std::string::npos) << quiet.out;
}

}  // namespace
