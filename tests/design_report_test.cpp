// The report tool with a design file, as a user runs it: the built-in
// design's file reproduces the golden reports byte for byte, the gallery
// designs pass their checks, and a bad file or a bad design gets its message
// on stderr, a non-zero exit and no report at all.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/design_text.h"

namespace {

// One finished run of the report tool. Its two streams are kept apart so a test can tell a report
// from a message: the good runs look for their figures in output, while the bad ones require
// output to be empty and errors to hold the text.
struct CommandResult {
    std::string output;  // stdout
    std::string errors;  // stderr
    // -1 when the command could not be started or did not exit normally; no real exit status has
    // that value, so it matches none of the codes the tests expect.
    int exitCode;
};

// Reads in binary so that byte-for-byte comparisons see the file as it is on disk. A file that
// cannot be opened gives an empty string and no error, so a caller that depends on the contents
// has to check for that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a folder of its own, since GoogleTest builds a new fixture object per test: the
// design files a test writes and the captured stderr both live there and go away with it.
class DesignReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/catoptrix-report-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Runs the tool through the shell and waits for it to end. The arguments go into the command
    // line as they are, so the shell splits "--json --radius-mm 2000" into three, and a caller
    // must put its own quotes round a path that needs them.
    CommandResult Report(const std::string& arguments) const {
        // popen hands back stdout alone, so stderr goes through a file. The redirection truncates
        // it at each run, so a test that runs the tool in a loop sees the messages of the latest
        // run and not those of earlier ones.
        const std::string err = Path("stderr");
        const std::string command =
            std::string(CATOPTRIX_REPORT) + " " + arguments + " 2>'" + err + "'";
        CommandResult result{"", "", -1};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[65536];
        // Reads until end of file before pclose: a report larger than the pipe's buffer would
        // otherwise leave the tool blocked or cut off while writing.
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        // pclose returns a wait status, not the exit code: an exit with 2 is typically 512 here,
        // and WEXITSTATUS takes the 2 out of it. It also waits for the command to end, so the
        // stderr file is complete when it is read below.
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = ReadFile(err);
        return result;
    }

    std::string dir_;
};

TEST_F(DesignReportTest, TheBuiltinDesignFileGivesTheGoldenReportsByteForByte) {
    for (const char* pattern : {"0", "1", "2", "3"}) {
        for (const bool json : {true, false}) {
            const CommandResult r =
                Report(std::string("--pattern ") + pattern + (json ? " --json" : "") +
                       " --design " CATOPTRIX_DESIGNS_DIR "/builtin.toml");
            EXPECT_EQ(r.exitCode, 0) << r.errors;
            const std::string golden = ReadFile(std::string(CATOPTRIX_GOLDEN_DIR) + "/pattern-" +
                                                pattern + (json ? ".json" : ".txt"));
            // ReadFile gives an empty string for a golden file that is missing, so this tells a
            // wrong path from a report that differs.
            ASSERT_FALSE(golden.empty());
            // The report names the file it read where the golden one says
            // "built-in"; every figure, and the name, must be the same.
            const std::string file = CATOPTRIX_DESIGNS_DIR "/builtin.toml";
            // The one permitted difference, in the form each format gives it: "file":"<path>"
            // against "file":null in the JSON, (<path>) against (built-in) in the text.
            const std::string named = json ? "\"file\":\"" + file + "\"" : "(" + file + ")";
            const std::string builtin = json ? "\"file\":null" : "(built-in)";
            std::string output = r.output;
            const size_t at = output.find(named);
            ASSERT_NE(at, std::string::npos) << "the report does not name " << file;
            // Replaces the first mention alone; a second mention of the path elsewhere in the
            // report would make the comparison below fail.
            output.replace(at, named.size(), builtin);
            EXPECT_TRUE(output == golden) << "pattern " << pattern << (json ? " json" : "");
        }
    }
}

// One design text that must be refused, with the exit code and the part of stderr that tell how.
struct BadCase {
    const char* what;
    std::string text;  // empty: no file at all
    // In the table below, 2 stands for a file that cannot be read as a design (missing, bad
    // syntax, wrong key or type, not finite) and 1 for one that reads but whose values or
    // generated mirrors fail a check.
    int exitCode;
    const char* message;
};

TEST_F(DesignReportTest, BadFilesAndBadDesignsExitNonZeroWithTheirMessageAndNoReport) {
    const BadCase cases[] = {
        {"missing file", "", 2, "d.toml: cannot open: No such file or directory"},
        {"syntax error", DesignVariant("f1_z = 0.9", "f1_z 0.9"), 2, "d.toml:3:"},
        {"unknown key", DesignVariant("[foci]", "[foci]\nf3_z = 1.0"), 2,
         "unknown key 'foci.f3_z'"},
        {"wrong type", DesignVariant("exit_aperture = 0.18", "exit_aperture = [0.18]"), 2,
         "aperture.exit_aperture (line 11, column 17): expected a number, found an array"},
        {"missing key", DesignVariant("tertiary_z = 1.228\n", ""), 2,
         "missing required key mirrors.tertiary_z"},
        {"NaN", DesignVariant("f1_z = 0.9", "f1_z = nan"), 2,
         "foci.f1_z (line 3, column 8): must be "
         "a finite number, not nan"},
        {"infinity", DesignVariant("f1_z = 0.9", "f1_z = +inf"), 2,
         "must be a finite number, not inf"},
        {"absurd size", DesignVariant("tertiary_z = 1.228", "tertiary_z = 1e12"), 1,
         "mirrors.tertiary_z = 1000000000000 is outside the telescope"},
        {"out of order", DesignVariant("secondary_z = 0.3520547945205481", "secondary_z = 0.7"), 1,
         "mirrors.secondary_z = 0.7 must lie before the primary's focus"},
        {"entrance out of range",
         DesignVariant("entrance_radius = 0.20833333333333334", "entrance_radius = 0.9"), 1,
         "aperture.entrance_radius = 0.9 is out of range"},
        {"scale out of range", std::string(kValidDesignText) + "[scale]\nradius_mm = -220\n", 1,
         "scale.radius_mm = -220 is out of range: it must lie in (0, 1e+09]"},
        {"scale as a string", std::string(kValidDesignText) + "[scale]\nwavelength_nm = \"550\"\n",
         2, "scale.wavelength_nm (line 15, column 17): expected a number, found a string"},
        {"generated mirrors break the sine condition",
         DesignVariant("quaternary_z = 1.0679999999999998", "quaternary_z = 1.0999"), 1,
         "the sine condition at F2 does not hold"},
    };
    for (const BadCase& c : cases) {
        // Clears the previous case's file, so a case with empty text runs without one wherever it
        // stands in the table.
        std::remove(Path("d.toml").c_str());
        if (!c.text.empty()) std::ofstream(Path("d.toml"), std::ios::binary) << c.text;
        const CommandResult r = Report("--json --design '" + Path("d.toml") + "'");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_NE(r.errors.find(c.message), std::string::npos)
            << c.what << ": got \"" << r.errors << "\"";
        // Compared with the empty string, so even the beginning of a report, written before the
        // fault was found, fails the case.
        EXPECT_EQ(r.output, "") << c.what << ": a report was printed";
    }
}

// A design file that states its radius_mm has its lengths in mm as
// --radius-mm gives them, and the options override the file's scale and
// wavelength; a file that states only its wavelength keeps its lengths in R.
TEST_F(DesignReportTest, ADesignsStatedScaleGivesMillimetresAndTheOptionsOverrideIt) {
    const std::string scaled = CATOPTRIX_TEST_DESIGNS_DIR "/stated-scale.toml";
    std::ofstream(Path("light.toml"), std::ios::binary)
        << kValidDesignText << "[scale]\nwavelength_nm = 650\n";
    // The figures follow from the scale: 500 nm over 1000 mm is 5e-07 R, and the plane at 1.1 R is
    // at 1100 mm, or 2200 mm once --radius-mm gives 2000. For light.toml, 650 nm over the built-in
    // 220 mm rounds to 2.955e-06 R. The comma that ends a JSON number in these texts keeps 1000
    // from matching 10000.
    const struct {
        std::string file;
        const char* options;
        std::vector<std::string> present, absent;
    } cases[] = {
        {scaled,
         "--json",
         {"\"radiusMm\":1000,", "\"scaleMm\":1000,", "\"wavelengthNm\":500,",
          "\"wavelengthR\":5e-07,", "\"planeZR\":1.1,", "\"planeZMm\":1100,"},
         {}},
        {scaled,
         "--json --radius-mm 2000",
         {"\"radiusMm\":2000,", "\"wavelengthNm\":500,", "\"planeZMm\":2200,"},
         {"\"planeZMm\":1100,"}},
        {scaled,
         "--json --wavelength-nm 600",
         {"\"radiusMm\":1000,", "\"wavelengthNm\":600,", "\"wavelengthR\":6e-07,"},
         {}},
        {scaled,
         "",
         {"(R = 1000 mm); spot sizes in µm", "\nWavelength λ = 500 nm = 5e-07 R\n", "vertex z [mm]",
          "i.e. λ = 2500 nm at R = 1000 mm\n"},
         {}},
        {Path("light.toml"),
         "--json",
         {"\"radiusMm\":null,", "\"scaleMm\":220,", "\"wavelengthNm\":650,"},
         {"planeZMm"}},
        {Path("light.toml"),
         "",
         {"\nWavelength λ = 650 nm = 2.955e-06 R at R = 220 mm (the built-in scale"},
         {"vertex z [mm]"}},
    };
    for (const auto& c : cases) {
        const CommandResult r =
            Report(std::string("--quiet ") + c.options + " --design '" + c.file + "'");
        EXPECT_EQ(r.exitCode, 0) << c.file << " " << c.options << ": " << r.errors;
        for (const std::string& text : c.present)
            EXPECT_NE(r.output.find(text), std::string::npos)
                << c.file << " " << c.options << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(r.output.find(text), std::string::npos)
                << c.file << " " << c.options << ": " << text;
    }
}

// A design that loses light without being wrong is reported, with the
// warning on stderr and exit 0.
TEST_F(DesignReportTest, AWarningGoesToStderrBesideTheReport) {
    std::string text = DesignVariant("f1_to_f2 = 0.2", "f1_to_f2 = 0.3");
    // Replaces everything from tertiary_z up to [aperture], so the two mirror lines must stand
    // together just before that table in kValidDesignText. Both searches run on the old text, as
    // the right-hand side is complete before the assignment.
    text = text.substr(0, text.find("tertiary_z")) + "tertiary_z = 1.35\nquaternary_z = 1.1\n" +
           text.substr(text.find("[aperture]"));
    std::ofstream(Path("w.toml"), std::ios::binary) << text;
    const CommandResult r = Report("--quiet --design '" + Path("w.toml") + "'");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // Expected although the run is given --quiet: that option does not silence warnings.
    EXPECT_NE(r.errors.find("w.toml: warning: the quaternary shadows the relay beam beyond the "
                            "secondary's central obstruction"),
              std::string::npos)
        << r.errors;
    EXPECT_NE(r.output.find("Spots on the nominal planes"), std::string::npos);
}

// A design that loses every ray of two field bundles (the fixture's 20′ and
// 26′ fields): those bundles say "no spots" (null in the JSON) instead of
// radii of 0, are left out of the through-focus sweep instead of getting a
// best plane, and the loss is warned about; the other bundles keep their
// figures and the run succeeds.
TEST_F(DesignReportTest, ABundleThatLosesEveryRayHasNoSpotsAndIsWarnedAbout) {
    struct Case {
        const char* arguments;
        // Texts the report must contain, and texts that would show a lost bundle given zeros as if
        // they were figures.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"",
         {"  20′ field         0/112    no spots\n", "  26′ field         0/112    no spots\n",
          "  2′ field          112/112  -0.004522, 0.004522 "},
         {"0/112    lost", "  0           0           0.000"}},
        {"--through-focus",
         {"  20′ field         no spots\n", "  26′ field         no spots\n",
          "  offset      display    0.5′       1′         2′         20′        26′\n",
          "-          -\n"},
         {"-0.001141             0               0.000"}},
        {"--json --through-focus --radius-mm 220",
         {"\"rays\":112,\"spots\":0,\"chiefR\":null,\"centroidR\":null,\"rmsRadiusR\":null,"
          "\"geometricRadiusR\":null,\"rmsInAiry\":null,\"geometricInAiry\":null,"
          "\"rmsRadiusUm\":null,\"geometricRadiusUm\":null}",
          "{\"bundle\":4,\"rmsRadiusR\":null,\"geometricRadiusR\":null,\"rmsRadiusUm\":null,"
          "\"geometricRadiusUm\":null,\"best\":null}"},
         {"\"spots\":0,\"chiefR\":null,\"centroidR\":[0,0]"}},
    };
    const std::string design = CATOPTRIX_TEST_DESIGNS_DIR "/loses-two-fields.toml";
    for (const Case& c : cases) {
        const CommandResult r =
            Report(std::string("--quiet ") + c.arguments + " --design " + design);
        EXPECT_EQ(r.exitCode, 0) << c.arguments << ": " << r.errors;
        for (const char* field : {"20", "26"}) {
            EXPECT_NE(r.errors.find("loses-two-fields.toml: warning: the " + std::string(field) +
                                    "′ field loses every ray: it has no spots at F1 or F2\n"),
                      std::string::npos)
                << c.arguments << ": " << r.errors;
        }
        // The warning must name the lost fields and no healthy one. The prime right after the 2
        // keeps this search from matching the 20′ warning.
        EXPECT_EQ(r.errors.find("the 2′ field loses"), std::string::npos) << r.errors;
        for (const std::string& text : c.present)
            EXPECT_NE(r.output.find(text), std::string::npos) << c.arguments << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(r.output.find(text), std::string::npos) << c.arguments << ": " << text;
    }
}

// The F2 entries of the report's statistics, in bundle order: the field
// angle and the RMS radius in Airy radii.
struct F2Spot {
    double fieldArcmin, rmsInAiry;
};
// Scans the JSON text without parsing it, so it depends on how the report is laid out: "F2" comes
// after "statistics", fieldAngleArcmin comes before rmsInAiry in each entry, and the first "]}"
// after "F2" closes the list. An entry ending in an array would cut the list short. A report
// without these keys gives an empty vector.
std::vector<F2Spot> F2Statistics(const std::string& json) {
    std::vector<F2Spot> spots;
    const std::size_t statistics = json.find("\"statistics\"");
    if (statistics == std::string::npos) return spots;
    std::size_t at = json.find("\"F2\":{", statistics);
    const std::size_t end = json.find("]}", at);
    // find returns npos, the largest size_t, when no entry is left, so the one comparison ends the
    // loop both there and at an entry beyond the F2 list.
    while ((at = json.find("\"fieldAngleArcmin\":", at)) < end) {
        F2Spot spot{};
        // 19 is the length of the key with its quotes and colon, as 12 is for rmsInAiry below;
        // strtod then stops at the character after the number.
        spot.fieldArcmin = std::strtod(json.c_str() + at + 19, nullptr);
        at = json.find("\"rmsInAiry\":", at);
        spot.rmsInAiry = std::strtod(json.c_str() + at + 12, nullptr);
        spots.push_back(spot);
    }
    return spots;
}

// Each design of the gallery passes its checks, and is diffraction-limited at
// F2 over its whole field: every bundle's RMS radius stays under half the
// Airy radius.
TEST_F(DesignReportTest, TheGalleryDesignsPassTheirChecksAndAreDiffractionLimitedAtF2) {
    struct Gallery {
        const char* name;
        double outermostFieldArcmin;
    };
    for (const Gallery g : {Gallery{"builtin", 2}, Gallery{"fast-focus", 2},
                            Gallery{"long-relay", 2}, Gallery{"wide-field", 4}}) {
        const CommandResult r = Report(
            std::string("--json --quiet --design " CATOPTRIX_DESIGNS_DIR "/") + g.name + ".toml");
        EXPECT_EQ(r.exitCode, 0) << g.name << ": " << r.errors;
        // Any warning fails a gallery design, not just an error. That covers a bundle without
        // spots too: its null radius would be read as 0 by strtod and pass the limit below, but
        // its loss is warned about on stderr.
        EXPECT_EQ(r.errors, "") << g.name;
        const std::vector<F2Spot> spots = F2Statistics(r.output);
        // Stops the test when the count is off, since back() below needs at least one entry.
        ASSERT_EQ(spots.size(), 6u) << g.name << ": the display bundle and five fields";
        // Relies on the bundles being listed from the axis outwards, with the widest field last.
        EXPECT_EQ(spots.back().fieldArcmin, g.outermostFieldArcmin) << g.name;
        for (const F2Spot& s : spots) {
            EXPECT_LT(s.rmsInAiry, 0.5) << g.name << ", field " << s.fieldArcmin << "'";
        }
    }
}

}  // namespace
