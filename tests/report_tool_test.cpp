// The report tool, as a user runs it: its output for every bundle pattern is
// the reviewed golden report byte for byte, its JSON is stable from run to run
// and carries the quoted start-up figures in their shortest round-trip form.
// Bad input and lost output are in report_tool_errors_test.cpp, the analysis
// outputs in report_tool_analysis_test.cpp.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The status is the raw value from pclose, not an exit code: 0 means a normal exit with code 0,
// and -1 is left when the pipe could not be opened.
struct CommandResult {
    std::string output;
    int status;
};

// Captures standard output only. It reads to the end of the stream before pclose waits for the
// command, since a command blocked on a full pipe would never finish.
CommandResult RunCommand(const std::string& command) {
    CommandResult result{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

std::string Report(const std::string& arguments) {
    const CommandResult r = RunCommand(std::string(CATOPTRIX_REPORT) + " " + arguments);
    // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns
    // a value. The caller still gets whatever was printed.
    EXPECT_EQ(r.status, 0) << arguments;
    return r.output;
}

// A file that cannot be opened reads as an empty string, so callers check for that before they
// compare.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        // getline drops the line ends, so "a" and "a\n" give equal lines throughout and end up
        // here.
        if (!moreA && !moreB) return "texts differ only in their line ends";
        if (la != lb || moreA != moreB) {
            return "line " + std::to_string(line) + ":\n  golden: " + la.substr(0, 400) +
                   "\n  now:    " + lb.substr(0, 400);
        }
    }
}

struct GoldenCase {
    const char* file;
    const char* arguments;
};

class GoldenReport : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenReport, MatchesByteForByte) {
    const GoldenCase& c = GetParam();
    const std::string golden = ReadFile(std::string(CATOPTRIX_GOLDEN_DIR) + "/" + c.file);
    // Without this stop, a missing golden file would be reported as a difference in the first
    // line.
    ASSERT_FALSE(golden.empty()) << "missing golden file " << c.file;
    const std::string now = Report(c.arguments);
    // Comparing with == inside EXPECT_TRUE keeps the test framework from printing both whole
    // reports. The streamed message, with its call to FirstDifference, is evaluated only on
    // failure.
    EXPECT_TRUE(now == golden) << c.file << " differs from `catoptrix-report " << c.arguments
                               << "` at " << FirstDifference(golden, now)
                               << "\nIf the change is intended, run tools/update-golden and "
                                  "review the diff.";
}

INSTANTIATE_TEST_SUITE_P(EveryPattern, GoldenReport,
                         testing::Values(GoldenCase{"pattern-0.json", "--pattern 0 --json"},
                                         GoldenCase{"pattern-0.txt", "--pattern 0"},
                                         GoldenCase{"pattern-1.json", "--pattern 1 --json"},
                                         GoldenCase{"pattern-1.txt", "--pattern 1"},
                                         GoldenCase{"pattern-2.json", "--pattern 2 --json"},
                                         GoldenCase{"pattern-2.txt", "--pattern 2"},
                                         GoldenCase{"pattern-3.json", "--pattern 3 --json"},
                                         GoldenCase{"pattern-3.txt", "--pattern 3"}));

// The golden reports hold for every thread count: 1 is the sequential build.
TEST(ReportTool, EveryThreadCountGivesTheGoldenReport) {
    // Four patterns by four thread counts make 16 runs, each held against the same stored file
    // rather than against each other, so a change common to all counts shows too.
    for (const char* pattern : {"0", "1", "2", "3"}) {
        const std::string golden =
            ReadFile(std::string(CATOPTRIX_GOLDEN_DIR) + "/pattern-" + pattern + ".json");
        ASSERT_FALSE(golden.empty());
        for (const char* threads : {"1", "2", "5", "16"}) {
            const std::string arguments =
                std::string("--json --pattern ") + pattern + " --threads " + threads;
            const std::string now = Report(arguments);
            EXPECT_TRUE(now == golden) << arguments << ": " << FirstDifference(golden, now);
        }
    }
}

TEST(ReportTool, JsonIsByteIdenticalFromRunToRun) {
    const std::string first = Report("--json");
    const std::string second = Report("--json");
    // Two empty outputs would be equal, so the comparison means something only after this check.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST(ReportTool, DefaultPatternIsTheViewersRings) {
    EXPECT_EQ(Report("--json"), Report("--json --pattern 2"));
}

TEST(ReportTool, JsonCarriesTheQuotedFigures) {
    const std::string json = Report("--json");
    // The figures are matched as text, key and digits together. 0.5200000000000001 must not be
    // printed as 0.52, which is a different double.
    for (const char* figure :
         {"\"initialZoomHalfWidth\":0.4905293150684931", "\"centre\":[0,0,0.790027397260274]",
          "\"F2\":8.333842114098158e-06", "\"RelayPath\":0.5200000000000001", "\"fanPass1\":7001",
          "\"fanPass2\":7001", "\"respacing\":296808", "\"fieldBundles\":401764"}) {
        EXPECT_NE(json.find(figure), std::string::npos) << figure;
    }
}

}  // namespace
