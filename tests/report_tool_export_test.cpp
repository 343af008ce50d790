// The report tool's mirror export, run as a user runs it: bad options and
// unusable targets refused in one line with nothing written, the report's own
// figures unmoved by an export, and the files agreeing with one another (the
// JSON with the CSV, the prescription's chain of thicknesses with its z).
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/report_tool_run.h"

namespace {

using nlohmann::json;

// Every path under `folder` with its size, one a line.
std::string Tree(const std::string& folder) {
    return RunShell("cd " + folder + " && find . -printf '%p %s\\n' | sort").out;
}

// Counts newline characters, so an error message that lacks its final newline gives 0 and fails
// the one-line check.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// `setup` builds the state that the tool must refuse, and `arguments` uses names relative to the
// same folder, which lets the expected messages be fixed text such as 'D/fits.csv'.
struct Refused {
    const char* what;
    const char* setup;  // shell, run in a fresh folder that is also the tool's current folder
    const char* arguments;
    const char* message;  // a part of the one line on standard error
};

TEST(ReportToolExport, BadOptionsAndTargetsAreOneLineAndNothingIsWritten) {
    // In the rows with an empty setup D does not exist, so the tree check also proves that a
    // refused option does not create the folder. The link target ../real is resolved from inside
    // D, so it points at the file `real` beside D, whose size must stay as it was.
    const Refused cases[] = {
        {"an odd order", "", "--export-mirrors D --fit-order 3",
         "--fit-order: takes an even number from 2 to 16, not '3'"},
        {"an order above the range", "", "--export-mirrors D --fit-order 18", "not '18'"},
        {"order 0", "", "--export-mirrors D --fit-order 0", "not '0'"},
        {"a negative order", "", "--export-mirrors D --fit-order -4", "--fit-order"},
        {"an order written as a real", "", "--export-mirrors D --fit-order 10.0", "not '10.0'"},
        {"an order that is no number", "", "--export-mirrors D --fit-order ten", "not 'ten'"},
        {"an order without an export", "", "--fit-order 10",
         "--fit-order requires --export-mirrors"},
        {"an empty folder name", "", "--export-mirrors ''",
         "--export-mirrors: takes a folder name, not an empty one"},
        {"a file where the folder goes", "echo kept >D", "--export-mirrors D",
         "--export-mirrors: no such folder: D"},
        {"a folder where a table goes", "mkdir -p D/sag-tertiary.csv", "--export-mirrors D",
         "--export-mirrors: D/sag-tertiary.csv is a folder, not a file"},
        {"a symbolic link where the prescription goes",
         "mkdir D; echo kept >real; ln -s ../real D/prescription.txt", "--export-mirrors D",
         "D/prescription.txt is not a regular file (a symbolic link)"},
        {"another output on an export file", "mkdir D", "--export-mirrors D --spots-csv D/fits.csv",
         "--spots-csv and --export-mirrors both write D/fits.csv"},
    };
    for (const Refused& c : cases) {
        const TempFolder temp;
        // The 'true; ' is there for rows with an empty setup: a command ending in && would be a
        // syntax error, while one ending in a semicolon is fine.
        ASSERT_EQ(RunShell("cd " + temp.path() + " && true; " + c.setup).exitCode, 0) << c.what;
        // Taken after the setup, so its files belong to the baseline. Names and sizes are
        // compared, which shows added, removed, truncated or grown files.
        const std::string before = Tree(temp.path());
        const ToolRun run = RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT + " --quiet " +
                                     c.arguments + " >/dev/null");
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_EQ(Tree(temp.path()), before) << c.what << ": nothing written";
    }
}

// Shares one export at R = 220 mm between the tests below, because SetUpTestSuite runs once for
// the whole suite. The tests only read the folder and the captured run; one that changed them
// would disturb the others.
class ReportToolExportFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder has to exist before the run, whose command line contains its path. The
        // 'mirrors' subfolder is left for the tool to create.
        folder_ = new TempFolder;
        run_ = new ToolRun(
            RunReport("--json --radius-mm 220 --export-mirrors " + folder_->path() + "/mirrors"));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete folder_;
    }
    // Usable only between SetUpTestSuite and TearDownTestSuite, while folder_ points to a live
    // folder.
    static std::string File(const std::string& name) {
        return ReadWholeFile(folder_->path() + "/mirrors/" + name);
    }
    static TempFolder* folder_;
    static ToolRun* run_;
};
TempFolder* ReportToolExportFiles::folder_ = nullptr;
ToolRun* ReportToolExportFiles::run_ = nullptr;

TEST_F(ReportToolExportFiles, TheExportMovesNoFigureOfTheReport) {
    // The suite's set-up does not check its run, so this is where a failed export shows its
    // message.
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    EXPECT_EQ(run_->err, "");
    // Same options apart from the export, so a difference in the JSON can only come from
    // exporting.
    const ToolRun plain = RunReport("--json --radius-mm 220");
    ASSERT_EQ(plain.exitCode, 0);
    // Compared inside EXPECT_TRUE so that a failure prints this short message; EXPECT_EQ would
    // print both reports in full.
    EXPECT_TRUE(run_->out == plain.out) << "the JSON report with an export differs";
    EXPECT_EQ(FolderListing(folder_->path() + "/mirrors"),
              "fits.csv\nmirrors.json\nprescription.txt\nreproduction.csv\nsag-primary.csv\n"
              "sag-quaternary.csv\nsag-secondary.csv\nsag-tertiary.csv\n");
}

// Turns the first line into column names and each later line into a map from name to cell, so the
// tests do not depend on column order. A comma splits wherever it stands, as quoting is not
// handled. A row with more cells than the header throws at header.at, and a missing cell throws
// when a test asks for it with at().
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    // The stream holds its own copy of the header line, so `line` can be reused here as the buffer
    // for the cells.
    for (std::istringstream h(line); std::getline(h, line, ',');) header.push_back(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::istringstream cells(line);
        std::string cell;
        for (size_t i = 0; std::getline(cells, cell, ','); ++i) row[header.at(i)] = cell;
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ReportToolExportFiles, TheJsonHoldsTheFitsAndTablesOfTheCsvFiles) {
    const json j = json::parse(File("mirrors.json"));
    // The radius comes from the command line; the wavelength and the fit order were not given, so
    // 550 nm and order 10 are the tool's defaults.
    EXPECT_EQ(j["units"]["radiusMm"], 220.0);
    EXPECT_EQ(j["units"]["wavelengthNm"], 550.0);
    EXPECT_EQ(j["fitOrder"], 10);
    const auto fits = CsvRows(File("fits.csv"));
    // An ASSERT because fits[k] is indexed without a check below.
    ASSERT_EQ(fits.size(), 4u);
    const char* names[] = {"primary", "secondary", "tertiary", "quaternary"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        const json& m = j["mirrors"][k];
        EXPECT_EQ(m["name"], names[k]);
        EXPECT_EQ(fits[k].at("mirror"), names[k]);
        // Exact equality of doubles: both files must print enough digits for the number to be read
        // back unchanged. Shortening the output of either one breaks this.
        EXPECT_EQ(m["fit"]["conic"].get<double>(), std::stod(fits[k].at("conic")));
        EXPECT_EQ(m["fit"]["radius"].get<double>(), std::stod(fits[k].at("radius_R")));
        // The coefficients start at power 4 and go up in steps of 2, so index i holds power 4 +
        // 2i: index 1 is A6, and index 3 is A10, the last one at order 10.
        EXPECT_EQ(m["fit"]["coefficients"][3]["power"], 10);
        EXPECT_EQ(m["fit"]["coefficients"][3]["value"].get<double>(),
                  std::stod(fits[k].at("A10_R")));
        // In mm, A_n takes R^(1 - n): A10 over 220^9.
        EXPECT_NEAR(std::stod(fits[k].at("A10_mm")),
                    std::stod(fits[k].at("A10_R")) / std::pow(220.0, 9),
                    1e-15 * std::fabs(std::stod(fits[k].at("A10_R")) / std::pow(220.0, 9)));
        // R is 220 mm = 220e6 nm, so a residual of 1e-10 R is 0.022 nm. The tolerance is relative,
        // because the residuals may differ in size by orders of magnitude between mirrors.
        EXPECT_NEAR(std::stod(fits[k].at("residual_rms_nm")),
                    std::stod(fits[k].at("residual_rms_R")) * 220e6,
                    1e-12 * std::stod(fits[k].at("residual_rms_nm")));
        // Sub-nanometre fits at R = 220 mm, the primary's to the rounding.
        EXPECT_LT(std::stod(fits[k].at("residual_rms_nm")), 0.1);
        const auto table = CsvRows(File(std::string("sag-") + names[k] + ".csv"));
        // The sizes are asserted first since row 4848, the last one, is read below.
        ASSERT_EQ(table.size(), 4849u);
        ASSERT_EQ(m["sag"]["r"].size(), 4849u);
        // The first, an inner and the last row stand for the whole table; a shift by one row
        // between the two files would show in them.
        for (size_t i : {0u, 1000u, 4848u}) {
            EXPECT_EQ(m["sag"]["r"][i].get<double>(), std::stod(table[i].at("r_R")));
            EXPECT_EQ(m["sag"]["z"][i].get<double>(), std::stod(table[i].at("sag_R")));
            EXPECT_EQ(m["sag"]["slope"][i].get<double>(), std::stod(table[i].at("slope")));
        }
        // The table must end exactly at the edge of the mirror, not one step short of it.
        EXPECT_EQ(std::stod(table[4848].at("r_R")), m["semiAperture"].get<double>());
    }
}

// The prescription's blocks as name -> entry -> value.
std::vector<std::map<std::string, std::string>> Surfaces(const std::string& text) {
    std::vector<std::map<std::string, std::string>> surfaces;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A 'surface' line opens a new block and is kept whole as its title, so number and name
        // are checked together.
        if (line.rfind("surface ", 0) == 0) {
            // Indented lines before the first surface have no block to go to and are skipped.
            // Within a block the first word becomes the key and the second the value; further
            // words on the line are dropped, and a repeated key keeps its last value.
            surfaces.push_back({{"title", line}});
        } else if (!surfaces.empty() && line.rfind("  ", 0) == 0) {
            std::istringstream entry(line);
            std::string key, value;
            entry >> key >> value;
            surfaces.back()[key] = value;
        }
    }
    return surfaces;
}

TEST_F(ReportToolExportFiles, ThePrescriptionChainsItsSurfacesInMillimetres) {
    const std::string text = File("prescription.txt");
    const auto s = Surfaces(text);
    // Four mirrors plus the entrance plane, F1 and F2. The checks below index this list directly.
    ASSERT_EQ(s.size(), 7u);
    const char* titles[] = {
        "surface 0 entrance plane",          "surface 1 primary",  "surface 2 secondary",
        "surface 3 F1 (intermediate focus)", "surface 4 tertiary", "surface 5 quaternary",
        "surface 6 F2 (final focus, image)"};
    // The built-in design's vertices, F1 and F2 in R, times 220 mm.
    const double z[] = {
        0.0, 220.0, 0.3520547945205481 * 220, 198.0, 1.228 * 220, 1.0679999999999998 * 220, 242.0};
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(s[i].at("title"), titles[i]);
        EXPECT_NEAR(std::stod(s[i].at("z")), z[i], 1e-12);
        // A thickness is the signed step to the next surface, negative where the light turns back:
        // from the primary at 220 to the secondary at about 77.45 it is about -142.55. The last
        // surface has no next one, so its thickness is not looked at.
        if (i + 1 < s.size()) {
            EXPECT_NEAR(std::stod(s[i].at("thickness")), z[i + 1] - z[i], 1e-12);
        }
    }
    // The sign places the centre of curvature: vertex 220 plus radius -220 gives z = 0, the
    // entrance plane. The conic of 0 checked next makes the primary a sphere.
    EXPECT_NEAR(std::stod(s[1].at("radius")), -220.0, 1e-9);
    EXPECT_NEAR(std::stod(s[1].at("conic")), 0.0, 1e-12);
    EXPECT_NEAR(std::stod(s[1].at("semi-aperture")), 220.0 * 5 / 24, 1e-12);
    // The mesh's three innermost of twelve rings left open: a quarter of the aperture.
    EXPECT_NEAR(std::stod(s[1].at("hole-radius")), 220.0 * 5 / 24 / 4, 1e-12);
    const json j = json::parse(File("mirrors.json"));
    // k counts mirrors from 1, while the surface list also holds F1 as number 3. Mirrors 1 and 2
    // are therefore surfaces 1 and 2, but mirrors 3 and 4 are surfaces 4 and 5.
    for (int k = 1; k <= 4; ++k) {
        const json& fit = j["mirrors"][k - 1]["fit"];
        // The conic has no unit, so it must match exactly. A6 is divided by 220^5 for millimetres,
        // and the tolerance allows for the rounding of that step.
        EXPECT_EQ(std::stod(s[k < 3 ? k : k + 1].at("conic")), fit["conic"].get<double>());
        EXPECT_NEAR(
            std::stod(s[k < 3 ? k : k + 1].at("A6")),
            fit["coefficients"][1]["value"].get<double>() / std::pow(220.0, 5),
            1e-14 * std::fabs(fit["coefficients"][1]["value"].get<double>() / std::pow(220.0, 5)));
    }
    EXPECT_NE(text.find("# lengths in mm (R, the primary's radius of curvature, = 220 mm)"),
              std::string::npos);
    // The stop repeats the primary's semi-aperture, 220 * 5 / 24, at full precision, so the number
    // format and the column spacing are pinned here as well.
    EXPECT_NE(text.find("  stop           primary, semi-aperture 45.833333333333336\n"),
              std::string::npos);
}

TEST_F(ReportToolExportFiles, EveryFieldIsReproducedToAFewThousandthsOfAWave) {
    const auto rows = CsvRows(File("reproduction.csv"));
    ASSERT_EQ(rows.size(), 5u);
    const char* fields[] = {"0", "0.5", "1", "1.5", "2"};
    for (size_t c = 0; c < rows.size(); ++c) {
        // Compared as text, which fixes the format too: '1', not '1.0'.
        EXPECT_EQ(rows[c].at("field_arcmin"), fields[c]);
        EXPECT_EQ(rows[c].at("lost"), "0");
        // 0.005 of a wave is 2.75 nm at 550 nm.
        EXPECT_LT(std::stod(rows[c].at("wavefront_difference_waves")), 0.005);
        // 550 nm a wave at R = 220 mm.
        EXPECT_NEAR(std::stod(rows[c].at("wavefront_difference_nm")),
                    std::stod(rows[c].at("wavefront_difference_waves")) * 550.0,
                    1e-9 * std::stod(rows[c].at("wavefront_difference_nm")));
    }
}

// Results must not depend on how the work is divided among threads. The two runs write to
// different folders, so an exported file must not mention its own path either, or the comparison
// would fail.
TEST(ReportToolExport, EveryThreadCountExportsTheSameBytes) {
    const TempFolder temp;
    for (const char* threads : {"1", "5"}) {
        const ToolRun run = RunReport(std::string("--quiet --radius-mm 220 --threads ") + threads +
                                      " --export-mirrors " + temp.path() + "/" + threads);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // diff -r returns 0 only if both folders hold the same file names with the same contents.
    EXPECT_EQ(RunShell("diff -r " + temp.path() + "/1 " + temp.path() + "/5").exitCode, 0);
}

TEST(ReportToolExport, ADesignThatStatesItsScaleIsExportedInMillimetresAndItsWavelength) {
    const TempFolder temp;
    // Appends a [scale] table to the built-in design, which must not have one already because TOML
    // forbids defining a table twice. The stream is a temporary, so it is flushed and closed at
    // the end of this statement, before the tool reads the file.
    std::ofstream(temp.path() + "/scaled.toml")
        << ReadWholeFile(std::string(CATOPTRIX_DESIGNS_DIR) + "/builtin.toml")
        << "[scale]\nradius_mm = 1000.0\nwavelength_nm = 656.3\n";
    // Neither --radius-mm nor --wavelength-nm is passed, so the scale can only come from the
    // design file.
    const ToolRun run = RunReport("--quiet --design " + temp.path() +
                                  "/scaled.toml --export-mirrors " + temp.path() + "/out");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto s = Surfaces(ReadWholeFile(temp.path() + "/out/prescription.txt"));
    ASSERT_EQ(s.size(), 7u);
    EXPECT_NEAR(std::stod(s[1].at("radius")), -1000.0, 1e-9);
    // F2 lies at 1.1 R: 1100 mm here, 242 mm in the export at 220 mm.
    EXPECT_NEAR(std::stod(s[6].at("z")), 1100.0, 1e-9);
    const std::string text = ReadWholeFile(temp.path() + "/out/prescription.txt");
    EXPECT_NE(text.find("  wavelength     656.3 nm\n"), std::string::npos) << text;
    for (const auto& row : CsvRows(ReadWholeFile(temp.path() + "/out/reproduction.csv"))) {
        // A wave is 656.3 nm, 6.563e-7 R at R = 1 m = 1e9 nm.
        EXPECT_NEAR(std::stod(row.at("wavefront_difference_waves")),
                    std::stod(row.at("wavefront_difference_R")) / 6.563e-7,
                    1e-12 * std::stod(row.at("wavefront_difference_waves")));
        // At R = 1e9 nm, a difference of 6.563e-10 R is 0.6563 nm, or 0.001 of a wave.
        EXPECT_NEAR(std::stod(row.at("wavefront_difference_nm")),
                    std::stod(row.at("wavefront_difference_R")) * 1e9,
                    1e-12 * std::stod(row.at("wavefront_difference_nm")));
    }
}

TEST(ReportToolExport, WithoutAScaleTheExportIsInRAlone) {
    const TempFolder temp;
    // Pattern 3 compares the middle field at five azimuths; the prescription
    // still names the design's five fields.
    const ToolRun run =
        RunReport("--quiet --pattern 3 --fit-order 2 --export-mirrors " + temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole header line is compared, so an added _mm or _nm column would fail. Order 2 has no
    // power from 4 up, hence no A columns.
    const std::string fits = ReadWholeFile(temp.path() + "/fits.csv");
    EXPECT_EQ(fits.substr(0, fits.find('\n')),
              "mirror,surface,vertex_z_R,radius_R,conic,semi_aperture_R,residual_rms_R,"
              "residual_pv_R,residual_area_rms_R");
    const std::string table = ReadWholeFile(temp.path() + "/sag-secondary.csv");
    EXPECT_EQ(table.substr(0, table.find('\n')), "fan_ray,r_R,sag_R,slope,residual_R");
    const std::string text = ReadWholeFile(temp.path() + "/prescription.txt");
    EXPECT_NE(text.find("  units          R\n"), std::string::npos);
    EXPECT_NE(text.find("  fields         0 0.5 1 1.5 2 arcmin\n"), std::string::npos);
    EXPECT_EQ(text.find("A4"), std::string::npos) << "order 2 is the conic alone";
    EXPECT_TRUE(
        json::parse(ReadWholeFile(temp.path() + "/mirrors.json"))["units"]["radiusMm"].is_null());
}

TEST(ReportToolExport, TheDesignsNameStaysOnTheHeadersCommentLine) {
    const TempFolder temp;
    // The backslashes shrink in stages: C++ passes two to the shell, the single quotes keep both,
    // and sed writes one. The file then holds the TOML escape \n, so the design's name contains a
    // real line break.
    ASSERT_EQ(
        RunShell("sed 's/^name = .*/name = \"Two\\\\nlines\"/' " +
                 std::string(CATOPTRIX_DESIGNS_DIR) + "/builtin.toml >" + temp.path() + "/two.toml")
            .exitCode,
        0);
    const ToolRun run = RunReport("--quiet --design " + temp.path() +
                                  "/two.toml --export-mirrors " + temp.path() + "/out");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadWholeFile(temp.path() + "/out/prescription.txt");
    // The break must appear as a backslash and an n. Written raw, it would put 'lines' on a line
    // of its own, outside the # comment, where a reader could take it for an entry.
    EXPECT_NE(text.find("\n# design: Two\\nlines\n# lengths in R"), std::string::npos) << text;
    // JSON escapes the break in the file and parsing restores it, so here the name comes back with
    // its real newline.
    EXPECT_EQ(json::parse(ReadWholeFile(temp.path() + "/out/mirrors.json"))["design"],
              "Two\nlines");
}

}  // namespace
