// catoptrix-report --optimise as a user runs it: the result as a design file
// that says how it was found, bad search files refused in one line with exit
// code 2, Ctrl+C ending a search with its best design written whole, and the
// wavefront merits equal to the wavefront report's own figures.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/report_tool_run.h"

namespace {

const std::string kLongRelay = CATOPTRIX_DESIGNS_DIR "/long-relay.toml";

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string QuaternarySearch(const std::string& method) {
    return "start = \"" + kLongRelay +
           "\"\n"
           "result = \"best.toml\"\n"
           "[free]\n"
           "quaternary_z = [1.16, 1.19]\n"
           "[merit]\n"
           "focus = \"F2\"\n"
           "weights = [0, 0, 0, 0, 1]\n"
           "[method]\n" +
           method;
}

int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(ReportToolOptimise, WritesTheBestDesignWithHowItWasFound) {
    const TempFolder folder;
    WriteText(folder.path() + "/search.toml", QuaternarySearch("max_evaluations = 40\nseed = 7\n"));
    const ToolRun run = RunReport("--quiet --optimise " + folder.path() + "/search.toml");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string result = ReadWholeFile(folder.path() + "/best.toml");
    // The heading: the free figure, the merit before (the gallery's 0.120
    // Airy radii at 2', as its report says) and after, the method and seed.
    EXPECT_NE(result.find("\n# merit before 0.1195"), std::string::npos) << result;
    EXPECT_NE(result.find(", after 0.02"), std::string::npos) << result;
    EXPECT_NE(result.find("#   quaternary_z = 1.17"), std::string::npos) << result;
    EXPECT_NE(result.find("within [1.16, 1.19]"), std::string::npos) << result;
    EXPECT_NE(result.find("# method bobyqa, "), std::string::npos) << result;
    EXPECT_NE(result.find("seed 7: the figures settled"), std::string::npos) << result;
    EXPECT_NE(result.find("name = \"Longer relay\""), std::string::npos) << result;
    EXPECT_NE(run.out.find("written to " + folder.path() + "/best.toml"), std::string::npos);

    // It is a design file: its report shows the edge of the field at F2
    // within the hand sweep's 0.025 Airy radii.
    const ToolRun report = RunReport("--quiet --json --design " + folder.path() + "/best.toml");
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const ToolRun text = RunReport("--quiet --design " + folder.path() + "/best.toml");
    const std::size_t f2 = text.out.find("\nF2 ");
    ASSERT_NE(f2, std::string::npos);
    const std::size_t edge = text.out.find("2′ field", f2);
    ASSERT_NE(edge, std::string::npos);
    const std::string row = text.out.substr(edge, text.out.find('\n', edge) - edge);
    const double rmsInAiry = std::stod(row.substr(row.size() - 17, 8));
    EXPECT_LE(rmsInAiry, 0.025) << row;
    EXPECT_EQ(FolderListing(folder.path()), "best.toml\nsearch.toml\n");
}

// `text` with every @ replaced by `with`.
std::string Substitute(std::string text, const std::string& with) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, with);
    return text;
}

// A refused run: exit code 2, one line on standard error that says `message`,
// nothing on standard output.
void ExpectRefusal(const ToolRun& run, const std::string& message, const std::string& what) {
    EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << what << "\n" << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << what << "\n" << run.err;
    EXPECT_EQ(run.out, "") << what;
}

struct BadSearch {
    const char* text;     // the search file; @ is the gallery's longer relay
    const char* message;  // a part of the one line on standard error
};

TEST(ReportToolOptimise, BadSearchFilesGetOneLineAndExitTwo) {
    const std::string free = "[free]\nquaternary_z = [1.16, 1.19]\n";
    const std::string head = "start = \"@\"\nresult = \"best.toml\"\n";
    const BadSearch cases[] = {
        {"start = ", "search.toml:1:"},
        {"result = \"best.toml\"\n[free]\nquaternary_z = [1.16, 1.19]\n",
         "missing required key start"},
        {"start = \"@\"\n[free]\nquaternary_z = [1.16, 1.19]\n", "missing required key result"},
        {"start = \"@\"\nresult = \"best.toml\"\n", "missing required key free"},
        {"start = \"nowhere.toml\"\nresult = \"b.toml\"\n[free]\nquaternary_z = [1, 2]\n",
         "start: "},
        {"start = \"@\"\nresult = \"no/such/folder/b.toml\"\n[free]\nquaternary_z = [1.16, 1.19]\n",
         "result: "},
        {"start = \"@\"\nresult = \"\"\n[free]\nquaternary_z = [1.16, 1.19]\n",
         "result: takes a file"},
        {"start = \"@\"\nresult = \"b.toml\"\nbogus = 1\n[free]\nquaternary_z = [1.16, 1.19]\n",
         "unknown key 'bogus'"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\n", "at least one figure"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary = [1, 2]\n",
         "'quaternary' is no figure of the start design"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nf2_z = [1.1, 1.3]\n", "'f2_z' is no figure"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = [1.19, 1.16]\n",
         "lower bound 1.19 must be below the upper bound 1.16"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = [1.18, 1.19]\n",
         "the start 1.17 lies outside its bounds [1.18, 1.19]"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = [1.16]\n",
         "expected [lower, upper]"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = [1.16, \"x\"]\n",
         "free.quaternary_z[1] (line 4, column 23): expected a number"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = { lower = 1.1 }\n",
         "missing key free.quaternary_z.upper"},
        {"start = \"@\"\nresult = \"b.toml\"\n[free]\nquaternary_z = { lower = 1.1, upper = 1.2, "
         "begin = 1 }\n",
         "unknown key 'free.quaternary_z.begin'"},
        {"[merit]\nkind = \"wavefront\"\n",
         "merit.kind: 'wavefront' is no merit; the merits are 'rms_spot' (RMS spot radius over "
         "the field), 'rms_wavefront' (RMS wavefront over the field), 'strehl' (1 - Strehl ratio "
         "at one field)"},
        {"[merit]\nkind = \"rms_wavefront\"\npupil_samples = 7\n",
         "merit.pupil_samples (line 7, column 17): expected a whole number from 8 to 256"},
        {"[merit]\nkind = \"strehl\"\npupil_samples = 257\n",
         "merit.pupil_samples (line 7, column 17): expected a whole number from 8 to 256"},
        {"[merit]\nkind = \"strehl\"\npupil_samples = 32.0\n", "merit.pupil_samples"},
        {"[merit]\npupil_samples = 32\n", "merit.pupil_samples: only the wavefront merits"},
        {"[merit]\nkind = \"strehl\"\nfield = 5\n",
         "merit.field (line 7, column 9): expected a whole number from 0 to 4"},
        {"[merit]\nkind = \"rms_wavefront\"\nfield = 2\n",
         "merit.field: only the 'strehl' merit takes a field"},
        {"[merit]\nfocus = \"F3\"\n", "'F3' is none of 'F1', 'F2', 'both'"},
        {"[merit]\nweights = [1, 1, 1, 1]\n", "expected 5 weights"},
        {"[merit]\nweights = [1, 1, -1, 1, 1]\n",
         "merit.weights[2]: a weight must not be negative"},
        {"[merit]\nweights = [0, 0, 0, 0, 0]\n", "at least one weight must be above 0"},
        {"[constraints]\nmax_shadow_fraction = 1.5\n", "must be from 0 to 1"},
        {"[method]\nlocal = \"newton\"\n", "'newton' is none of 'bobyqa', 'cobyla', 'nelder-mead'"},
        {"[method]\nglobal = \"bobyqa\"\n", "'bobyqa' is none of 'direct', 'crs2'"},
        {"[method]\nmax_evaluations = 0\n", "expected a whole number from 1 to 100000"},
        {"[method]\nmax_evaluations = 2.5\n", "method.max_evaluations"},
        {"[method]\nglobal_evaluations = 5\n", "no global method"},
        {"[method]\nseed = -1\n", "method.seed"},
        {"[method]\ntolerance = 0\n", "must be above 0 and below 1"},
    };
    for (const BadSearch& c : cases) {
        const TempFolder folder;
        std::string text = c.text;
        // A case that starts with a table adds it to a search that is good otherwise.
        if (text[0] == '[' && text.rfind("[free]", 0) != 0) text = head + free + text;
        WriteText(folder.path() + "/search.toml", Substitute(text, kLongRelay));
        ExpectRefusal(RunReport("--optimise " + folder.path() + "/search.toml"), c.message, c.text);
        EXPECT_EQ(FolderListing(folder.path()), "search.toml\n") << c.text;
    }
    EXPECT_NE(RunReport("--help").out.find("--optimise search.toml"), std::string::npos);
    const BadSearch commandLines[] = {
        {"--optimise ''", "--optimise: takes a file name"},
        {"--optimise @/none.toml", "none.toml: cannot open"},
        {"--optimise @ --json", "--optimise takes --threads and --quiet only, not --json"},
        {"--optimise @ --design x.toml", "not --design"},
        // Options the report gained later are refused as well.
        {"--optimise @ --wavefront-csv w.csv", "not --wavefront-csv"},
        {"--optimise @ --export-mirrors out", "not --export-mirrors"},
        {"--optimise @ --wavelength-nm 600", "not --wavelength-nm"},
    };
    for (const BadSearch& c : commandLines) {
        const TempFolder folder;
        ExpectRefusal(RunReport(Substitute(c.text, folder.path())), c.message, c.text);
    }
}

TEST(ReportToolOptimise, InterruptWritesTheBestSoFarAndNoPartialFile) {
    const TempFolder folder;
    // A global search with room for a hundred thousand builds on one lane:
    // only the interrupt ends it.
    WriteText(folder.path() + "/search.toml",
              QuaternarySearch("global = \"direct\"\nmax_evaluations = 100000\n"));
    const std::string err = folder.path() + "/err";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open((folder.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(error, 2);
        const std::string search = folder.path() + "/search.toml";
        execl(CATOPTRIX_REPORT, CATOPTRIX_REPORT, "--threads", "1", "--optimise", search.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Off a terminal each new best merit is a line on standard error: wait
    // for the third, so that the search has gone beyond its start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (LineCount(ReadWholeFile(err)) < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(err);
    const std::string progress = ReadWholeFile(err);
    ASSERT_GE(LineCount(progress), 3) << progress;
    // The last best merit reported is the one written.
    const std::size_t last = progress.rfind("best merit ");
    const std::string merit = progress.substr(last + 11, progress.find('\n', last) - last - 11);
    const std::string result = ReadWholeFile(folder.path() + "/best.toml");
    EXPECT_NE(result.find(", after " + merit), std::string::npos) << merit << "\n" << result;
    EXPECT_NE(result.find("seed 1: cancelled"), std::string::npos) << result;
    EXPECT_NE(ReadWholeFile(folder.path() + "/out").find("cancelled"), std::string::npos);
    const ToolRun back = RunReport("--quiet --design " + folder.path() + "/best.toml");
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(FolderListing(folder.path()), "best.toml\nerr\nout\nsearch.toml\n");
}

// The wavefront report of a design file on a pupil of n x n: per focus ("F1",
// "F2") and field bundle, the field's record.
nlohmann::json WavefrontFields(const std::string& design, int pupil) {
    const ToolRun run = RunReport("--quiet --json --wavefront --pupil-samples " +
                                  std::to_string(pupil) + " --design " + design);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json fields;
    const nlohmann::json w = nlohmann::json::parse(run.out)["wavefront"];
    for (const char* focus : {"F1", "F2"}) {
        for (const nlohmann::json& f : w[focus]["fields"]) {
            fields[focus][std::to_string(f["bundle"].get<int>())] = f;
        }
    }
    return fields;
}

// The number after `label` in a result file's heading, up to a comma or the
// line's end.
double HeadingNumber(const std::string& result, const std::string& label) {
    const std::size_t at = result.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no '" << label << "' in\n" << result;
        return NAN;
    }
    const std::size_t begin = at + label.size();
    return std::stod(result.substr(begin, result.find_first_of(",\n", begin) - begin));
}

struct WavefrontMeritCase {
    const char* merit;  // the lines of the search's [merit] table
    int pupil;          // the samples a side it takes
    bool strehl;        // 1 - S of the weighed field, else the weighted RMS wavefront
    std::vector<const char*> foci;
    std::array<double, 5> weights;  // a field bundle's weight
};

// The merit from the wavefront report's figures: the mean over the foci of
// 1 - S of the one weighed field, or sqrt(sum w W^2 / sum w) with W the RMS
// wavefront without tilt.
double MeritFromReport(const nlohmann::json& fields, const WavefrontMeritCase& c) {
    double sum = 0.0, weights = 0.0;
    for (const char* focus : c.foci) {
        for (int b = 0; b < 5; ++b) {
            if (c.weights[b] == 0.0) continue;
            const nlohmann::json& f = fields[focus][std::to_string(b)];
            const double term = c.strehl ? 1.0 - f["strehl"].get<double>()
                                         : std::pow(f["rmsNoTiltWaves"].get<double>(), 2);
            sum += c.weights[b] * term;
            weights += c.weights[b];
        }
    }
    return c.strehl ? sum / weights : std::sqrt(sum / weights);
}

TEST(ReportToolOptimise, WavefrontMeritsAreTheWavefrontReportsFigures) {
    const WavefrontMeritCase cases[] = {
        // The default: Strehl at F2 of the 2' bundle on a pupil of 32.
        {"kind = \"strehl\"\n", 32, true, {"F2"}, {0, 0, 0, 0, 1}},
        {"kind = \"strehl\"\nfield = 2\nfocus = \"both\"\npupil_samples = 48\n",
         48,
         true,
         {"F1", "F2"},
         {0, 0, 1, 0, 0}},
        {"kind = \"rms_wavefront\"\nfocus = \"both\"\nweights = [0, 0, 1, 0, 2]\n"
         "pupil_samples = 24\n",
         24,
         false,
         {"F1", "F2"},
         {0, 0, 1, 0, 2}},
    };
    for (const WavefrontMeritCase& c : cases) {
        const TempFolder folder;
        WriteText(folder.path() + "/search.toml",
                  "start = \"" + kLongRelay +
                      "\"\nresult = \"best.toml\"\n[free]\nquaternary_z = [1.16, 1.19]\n"
                      "[merit]\n" +
                      c.merit + "[method]\nmax_evaluations = 15\n");
        const ToolRun run = RunReport("--quiet --optimise " + folder.path() + "/search.toml");
        ASSERT_EQ(run.exitCode, 0) << c.merit << run.err;
        const std::string result = ReadWholeFile(folder.path() + "/best.toml");
        const double before = HeadingNumber(result, "# merit before ");
        const double after = HeadingNumber(result, ", after ");
        const double start = MeritFromReport(WavefrontFields(kLongRelay, c.pupil), c);
        const double best =
            MeritFromReport(WavefrontFields(folder.path() + "/best.toml", c.pupil), c);
        if (c.foci.size() == 1 && c.strehl) {
            // One term: the very figure of the report.
            EXPECT_EQ(before, start) << c.merit;
            EXPECT_EQ(after, best) << c.merit;
        } else {
            EXPECT_NEAR(before, start, 1e-12 * start) << c.merit;
            EXPECT_NEAR(after, best, 1e-12 * best) << c.merit;
        }
        // F1 stands before the quaternary: only F2's share of the merit falls.
        EXPECT_LT(after, before) << c.merit;
    }
}

}  // namespace
