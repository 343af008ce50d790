// Bad input and lost output of the report tool: every case gets one line on
// standard error and a non-zero exit, prints no report, and leaves no partial
// file behind (a failed write keeps whatever file was there before).
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/report_tool_run.h"

namespace {

// Drives the catoptrix-report program through the shell and judges it by its exit code, its
// captured streams and what it leaves in a folder. Where a table entry holds '@', Substitute swaps
// in the case's fresh TempFolder, so cases cannot see one another's files. Exit code 2 is expected
// for input refused up front, 1 for output that is lost while being written. LineCount counts
// newline characters, so a message without its final newline counts as no line at all.
int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// One row of the table below. Both strings go through Substitute, so a message can quote the full
// path that the tool was given.
struct BadInput {
    const char* arguments;  // @ stands for a fresh temporary folder
    int exitCode;
    const char* message;  // a part of the one line on standard error
};

// Replaces each '@' in turn. The search restarts at the front of the text after a replacement, so
// `folder` must not contain '@' itself or the loop would not end.
std::string Substitute(std::string text, const std::string& folder) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
    return text;
}

TEST(ReportToolErrors, BadInputGetsOneLineAndANonZeroExit) {
    // Numbers must be read to the end of the word: '12mm' and '3x' are refused, not taken as 12
    // and 3. '1e999' overflows a double and is refused like 'inf'. Messages quote the value as
    // typed, so 2e9 stays '2e9' beside a limit printed as 1e+09. The shell turns '' into an empty
    // argument, which differs from a missing one.
    const BadInput cases[] = {
        {"--bogus", 2, "not expected: --bogus"},
        {"extra-word", 2, "not expected: extra-word"},
        {"--pattern", 2, "--pattern"},
        {"--pattern 4", 2, "takes 0, 1, 2 or 3, not '4'"},
        {"--pattern -1", 2, "takes 0, 1, 2 or 3"},
        {"--pattern 2x", 2, "takes 0, 1, 2 or 3, not '2x'"},
        {"--pattern ''", 2, "takes 0, 1, 2 or 3"},
        {"--radius-mm", 2, "--radius-mm"},
        {"--radius-mm abc", 2, "'abc' is not a number"},
        {"--radius-mm 12mm", 2, "'12mm' is not a number"},
        {"--radius-mm nan", 2, "'nan' is not a number"},
        {"--radius-mm inf", 2, "'inf' is not a number"},
        {"--radius-mm 1e999", 2, "'1e999' is not a number"},
        {"--radius-mm -5", 2, "above 0"},
        {"--radius-mm 0", 2, "above 0"},
        {"--radius-mm 2e9", 2, "the radius must be above 0 and at most 1e+09, not 2e9"},
        {"--wavelength-nm", 2, "--wavelength-nm"},
        {"--wavelength-nm abc", 2, "'abc' is not a number"},
        {"--wavelength-nm 550nm", 2, "'550nm' is not a number"},
        {"--wavelength-nm nan", 2, "'nan' is not a number"},
        {"--wavelength-nm -550", 2, "above 0"},
        {"--wavelength-nm 0", 2, "above 0"},
        {"--wavelength-nm 1.5e6", 2, "the wavelength must be above 0 and at most 1e+06, not 1.5e6"},
        {"--f2-step 0", 2, "above 0"},
        {"--f1-range 2", 2, "at most 1"},
        {"--f2-range 1e-6 --f2-step 1e-5", 2, "must not exceed its range"},
        {"--through-focus --f2-step 1e-12", 2, "more than 4001 planes"},
        {"--png", 2, "--png"},
        {"--png @/file.txt/pictures", 2, "cannot make folder @/file.txt/pictures: Not a directory"},
        {"--svg @/file.txt", 2, "no such folder"},
        {"--pdf @", 2, "is a folder, not a file"},
        {"--pdf @/missing/report.pdf", 2, "no such folder: @/missing"},
        {"--spots-csv @/", 2, "is a folder"},
        {"--spots-csv /dev/null", 2, "not a regular file"},
        {"--threads", 2, "--threads"},
        {"--threads 0", 2, "--threads: takes a whole number from 1 to 1024, not '0'"},
        {"--threads -2", 2, "takes a whole number from 1 to 1024"},
        {"--threads 3x", 2, "takes a whole number from 1 to 1024"},
        {"--threads 1025", 2, "takes a whole number from 1 to 1024"},
        {"--threads ''", 2, "takes a whole number from 1 to 1024"},
        {"--threads 99999999999", 2, "takes a whole number from 1 to 1024"},
        {"--design @/missing.toml", 2, "missing.toml: cannot open: No such file or directory"},
        {"--field-samples 4", 2, "--field-samples needs --wavefront"},
        {"--wavefront --field-samples", 2, "--field-samples"},
        {"--wavefront --field-samples -1", 2, "takes a whole number from 0 to 1000, not '-1'"},
        {"--wavefront --field-samples 1001", 2, "takes a whole number from 0 to 1000"},
        {"--wavefront --field-samples 2.5", 2, "takes a whole number from 0 to 1000, not '2.5'"},
        {"--wavefront --field-samples ''", 2, "takes a whole number from 0 to 1000"},
        {"--wavefront --field-samples 99999999999", 2, "takes a whole number from 0 to 1000"},
        {"--wavefront-csv", 2, "--wavefront-csv"},
        {"--wavefront-csv ''", 2, "--wavefront-csv: takes a file name, not an empty one"},
        {"--wavefront-csv @/", 2, "is a folder"},
        {"--wavefront-csv @/missing/opd.csv", 2, "no such folder: @/missing"},
        {"--spots-csv @/out.csv --wavefront-csv @/out.csv", 2,
         "--spots-csv and --wavefront-csv both write @/out.csv"},
        {"--pupil-samples", 2, "--pupil-samples"},
        {"--pupil-samples 7", 2, "--pupil-samples: takes a whole number from 8 to 1024, not '7'"},
        {"--pupil-samples 1025", 2, "takes a whole number from 8 to 1024, not '1025'"},
        {"--pupil-samples 64.0", 2, "takes a whole number from 8 to 1024"},
        {"--pupil-samples -64", 2, "takes a whole number from 8 to 1024"},
        {"--pupil-samples 99999999999", 2, "takes a whole number from 8 to 1024"},
        {"--pupil-samples ''", 2, "takes a whole number from 8 to 1024"},
    };
    // The ASSERT checks guard the set-up and end the whole test; the EXPECT checks let the
    // remaining rows run, so one pass reports all the rows that fail.
    for (const BadInput& c : cases) {
        const TempFolder temp;
        const std::string& folder = temp.path();
        ASSERT_FALSE(folder.empty());
        // file.txt has two uses: as a middle part of a path it provokes 'Not a directory', and as
        // the sole entry of the folder it is the baseline for the listing check below.
        ASSERT_EQ(RunShell("touch " + folder + "/file.txt").exitCode, 0);
        const std::string arguments = Substitute(c.arguments, folder);
        const ToolRun run = RunReport(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find(Substitute(c.message, folder)), std::string::npos)
            << arguments << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << arguments << ": " << run.err;
        // rfind with position 0 can match only at the start, so this tests for a prefix without
        // scanning the rest of the message.
        EXPECT_EQ(run.err.rfind("catoptrix-report: ", 0), 0u) << arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << arguments << ": no report after bad input";
        EXPECT_EQ(FolderListing(folder), "file.txt\n") << arguments << ": nothing written";
    }
}

// A write that fails part-way (the file-size limit, with SIGXFSZ ignored so the
// write returns EFBIG) leaves the old file as it was and no temporary file.
TEST(ReportToolErrors, AFailedWriteLeavesNoPartialFile) {
    struct Case {
        const char* arguments;
        // Name of the file the tool should replace. --png is given a folder and picks the name
        // itself; the other options are given the path directly.
        const char* file;
    };
    for (const Case& c : {Case{"--spots-csv @/out", "out"}, Case{"--png @", "spot-matrix.png"},
                          Case{"--pdf @/out", "out"}, Case{"--wavefront-csv @/out", "out"}}) {
        const TempFolder temp;
        const std::string& folder = temp.path();
        const std::string old = folder + "/" + c.file;
        // Made in a separate shell, so the size limit set below does not apply to it.
        ASSERT_EQ(RunShell("echo old >" + old).exitCode, 0);
        // The trap and the limit must come before the tool, which inherits both: a signal ignored
        // by the shell stays ignored in the programs it starts. ulimit -f counts blocks of 512 or
        // 1024 bytes depending on the shell, so 4 means 2 or 4 KiB. An output small enough to fit
        // would be written whole and the case would fail.
        const ToolRun run = RunShell("trap '' XFSZ; ulimit -f 4; " + std::string(CATOPTRIX_REPORT) +
                                     " --quiet " + Substitute(c.arguments, folder) + " >/dev/null");
        // Exit code 1, not 2: the arguments are valid and the failure comes only while writing.
        EXPECT_EQ(run.exitCode, 1) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_EQ(ReadWholeFile(old), "old\n") << c.arguments;
        // The listing would show a leftover temporary file under whatever name it had.
        EXPECT_EQ(FolderListing(folder), std::string(c.file) + "\n") << c.arguments;
    }
}

// Standard output that cannot take the report: a full device, a closed
// descriptor, and a reader that leaves early while SIGPIPE is ignored (so the
// write fails with EPIPE instead of killing the tool).
TEST(ReportToolErrors, LostStandardOutputIsAFailure) {
    struct Case {
        const char* name;
        const char* shell;  // % is the report tool
        const char* message;
    };
    // The status of the tool is echoed to standard error because the shell's own exit code would
    // be that of the echo, or of head in the pipe case. There the parentheses keep $? next to the
    // tool, and the ignored SIGPIPE passes into them. The output goes to /dev/full, where writes
    // fail for lack of space, or to head, which leaves after ten bytes.
    const Case cases[] = {
        {"full device", "% --json >/dev/full; echo \"exit $?\" >&2", "No space left on device"},
        {"closed output", "% --json >&-; echo \"exit $?\" >&2", "standard output is closed"},
        {"broken pipe", "trap '' PIPE; (% --json; echo \"exit $?\" >&2) | head -c 10 >/dev/null",
         "Broken pipe"},
        {"text to a full device", "% >/dev/full; echo \"exit $?\" >&2", "No space left on device"},
    };
    for (const Case& c : cases) {
        std::string command = c.shell;
        // Replaces just the first '%', so an entry must hold exactly one; with none, find gives
        // npos and replace throws.
        command.replace(command.find('%'), 1, CATOPTRIX_REPORT);
        const ToolRun run = RunShell(command);
        EXPECT_NE(run.err.find("exit 1\n"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // Two newlines: the tool's message and the echoed exit line.
        EXPECT_EQ(LineCount(run.err), 2) << c.name << ": one line and the exit code: " << run.err;
    }
}

TEST(ReportToolErrors, HelpListsEveryOptionWithExamplesAndExitsZero) {
    const ToolRun run = RunReport("--help");
    EXPECT_EQ(run.exitCode, 0);
    // Substring search in the help text, so the wording and layout of the help can change freely
    // while these words stay in it.
    for (const char* option :
         {"--json", "--pattern", "--radius-mm", "--wavelength-nm", "--through-focus", "--f1-range",
          "--f1-step", "--f2-range", "--f2-step", "--spots-csv", "--png", "--svg", "--pdf",
          "--quiet", "--help", "--wavefront-csv", "--pupil-samples", "--version", "Examples:"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    EXPECT_TRUE(run.err.empty());
    // Help that cannot be written counts as lost output too, with the same exit code 1 as a lost
    // report.
    EXPECT_EQ(RunReport("--help >/dev/full").exitCode, 1);
}

TEST(ReportToolErrors, VersionNamesTheProgram) {
    const ToolRun run = RunReport("--version");
    EXPECT_EQ(run.exitCode, 0);
    // The trailing space pins the name as a whole word; what follows it is left open, so a new
    // version number does not break the test.
    EXPECT_EQ(run.out.rfind("catoptrix-report ", 0), 0u) << run.out;
}

}  // namespace
