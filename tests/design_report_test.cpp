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

#include <gtest/gtest.h>

#include "tests/design_text.h"

namespace {

struct CommandResult {
    std::string output;  // stdout
    std::string errors;  // stderr
    int exitCode;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesignReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/catoptrix-report-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    CommandResult Report(const std::string& arguments) const {
        const std::string err = Path("stderr");
        const std::string command =
            std::string(CATOPTRIX_REPORT) + " " + arguments + " 2>'" + err + "'";
        CommandResult result{"", "", -1};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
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
            ASSERT_FALSE(golden.empty());
            EXPECT_TRUE(r.output == golden) << "pattern " << pattern << (json ? " json" : "");
        }
    }
}

struct BadCase {
    const char* what;
    std::string text;  // empty: no file at all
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
        {"generated mirrors break the sine condition",
         DesignVariant("quaternary_z = 1.0679999999999998", "quaternary_z = 1.0999"), 1,
         "the sine condition at F2 does not hold"},
    };
    for (const BadCase& c : cases) {
        std::remove(Path("d.toml").c_str());
        if (!c.text.empty()) std::ofstream(Path("d.toml"), std::ios::binary) << c.text;
        const CommandResult r = Report("--json --design '" + Path("d.toml") + "'");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_NE(r.errors.find(c.message), std::string::npos)
            << c.what << ": got \"" << r.errors << "\"";
        EXPECT_EQ(r.output, "") << c.what << ": a report was printed";
    }
}

TEST_F(DesignReportTest, TheGalleryDesignsPassTheirChecks) {
    for (const char* name : {"builtin", "fast-focus", "long-relay", "wide-field"}) {
        const CommandResult r =
            Report(std::string("--design " CATOPTRIX_DESIGNS_DIR "/") + name + ".toml");
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.errors;
        EXPECT_EQ(r.errors, "") << name;
    }
}

}  // namespace
