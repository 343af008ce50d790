// The report tool's files, run as a user runs it: every output is checked
// before the first is written (the same file twice, a link or a FIFO among
// the pictures, an empty name, a path too long); the longest valid names
// work; a replaced file keeps its mode, owner and extended attributes; a
// reader that leaves early is one line and exit 1; and no signal leaves a
// temporary file or a partial one.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/report_tool_run.h"

namespace {

int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Every name under the folder with its type and, for a file, its contents'
// checksum: what a refused run must leave exactly as it was.
std::string Snapshot(const std::string& folder) {
    return RunShell("cd " + folder +
                    " && find . -printf '%p %y %l\\n' | sort && find . -type f -exec md5sum {} + "
                    "| sort")
        .out;
}

// 20 components of 250 letters: a path longer than PATH_MAX.
std::string OverlongPath() {
    std::string path = "/tmp";
    for (int i = 0; i < 20; ++i) path += "/" + std::string(250, 'q');
    return path;
}

struct Refused {
    const char* what;
    const char* setup;      // shell, run in a fresh folder that is also the tool's
    std::string arguments;  // current folder
    const char* message;    // a part of the one line on standard error (each run of q
};                          // or n of an overlong name written as Q or N)

TEST(ReportToolFiles, EveryOutputIsCheckedBeforeAnyIsWritten) {
    const Refused cases[] = {
        {"one file twice", "", "--spots-csv x --pdf x", "--spots-csv and --pdf both write x"},
        {"one file, two spellings", "", "--spots-csv x --pdf ./x", "both write ./x"},
        {"one file, two spellings, folders", "mkdir D", "--spots-csv D/x --pdf D//x",
         "both write D//x"},
        {"a hard link to the same file", "echo old >y; ln y z", "--spots-csv y --pdf z",
         "--spots-csv and --pdf both write z"},
        {"a picture of --png as --pdf", "mkdir D", "--png D --pdf D/section.png",
         "--pdf and --png both write D/section.png"},
        {"a picture of --svg as --spots-csv", "mkdir D", "--svg D --spots-csv D/spot-matrix.svg",
         "--spots-csv and --svg both write D/spot-matrix.svg"},
        {"a symlink among the pictures", "mkdir D; echo kept >real; ln -s ../real D/section.png",
         "--png D", "--png: D/section.png is not a regular file (a symbolic link)"},
        {"a FIFO as the last picture", "mkdir D; mkfifo D/main-window-rays.png", "--png D",
         "--png: D/main-window-rays.png is not a regular file (a FIFO)"},
        {"a folder among the figures", "mkdir -p D/through-focus-curves.svg", "--svg D",
         "--svg: D/through-focus-curves.svg is a folder, not a file"},
        {"a symlink to the file written", "echo kept >real; ln -s real link",
         "--spots-csv link --pdf real", "--spots-csv: link is not a regular file"},
        {"an empty design name", "", "--design ''",
         "--design: takes a file name, not an empty one"},
        {"an empty CSV name", "", "--spots-csv ''", "--spots-csv: takes a file name"},
        {"an empty PDF name", "", "--pdf ''", "--pdf: takes a file name"},
        {"an empty PNG folder", "", "--png ''", "--png: takes a folder name"},
        {"a PDF path over PATH_MAX", "", "--pdf " + OverlongPath() + "/r.pdf",
         "File name too long"},
        {"a PNG folder over PATH_MAX", "", "--png " + OverlongPath(), "File name too long"},
        {"a name over NAME_MAX", "", "--spots-csv " + std::string(256, 'n'), "File name too long"},
    };
    for (const Refused& c : cases) {
        const TempFolder temp;
        ASSERT_EQ(RunShell("cd " + temp.path() + " && true; " + c.setup).exitCode, 0) << c.what;
        const std::string before = Snapshot(temp.path());
        const ToolRun run =
            RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT + " --quiet " + c.arguments +
                     " 2>&1 >/dev/null | sed 's/qqqq*/Q/g; s/nnnn*/N/g' >&2");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("no such folder"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_EQ(Snapshot(temp.path()), before) << c.what << ": nothing written";
        const ToolRun code = RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT +
                                      " --quiet " + c.arguments + " >/dev/null 2>&1");
        EXPECT_EQ(code.exitCode, 2) << c.what;
    }
}

// A name of 250 to 255 bytes is valid: the tool writes it as it is, new or
// over an existing file, and leaves nothing else beside it.
TEST(ReportToolFiles, TheLongestValidNamesAreWritten) {
    for (const char* option : {"--spots-csv", "--pdf"}) {
        for (size_t length : {250u, 255u}) {
            const TempFolder temp;
            const std::string name(length, 'x');
            for (int run = 0; run < 2; ++run) {
                const ToolRun r = RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT +
                                           " --quiet " + option + " " + name + " >/dev/null");
                EXPECT_EQ(r.exitCode, 0) << option << " " << length << ": " << r.err;
                EXPECT_EQ(FolderListing(temp.path()), name + "\n") << option << " " << length;
            }
        }
    }
}

// Replacing a file with other names separates them: the tool says so, the
// output is written, and the other name keeps what it held.
TEST(ReportToolFiles, ReplacingAHardLinkedOutputWarnsThatTheOtherNamesKeepTheOldContents) {
    const TempFolder temp;
    ASSERT_EQ(RunShell("cd " + temp.path() + " && echo old >s.csv && ln s.csv other").exitCode, 0);
    const ToolRun run = RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT +
                                 " --quiet --spots-csv s.csv >/dev/null");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "catoptrix-report: warning: --spots-csv: s.csv has 2 names; the others keep the old "
              "contents\n");
    EXPECT_EQ(ReadWholeFile(temp.path() + "/other"), "old\n");
    EXPECT_NE(ReadWholeFile(temp.path() + "/s.csv"), "old\n");
}

TEST(ReportToolFiles, AReaderThatLeavesEarlyIsOneLineAndExitOne) {
    // No `trap '' PIPE` here: the tool must not die of the signal itself.
    const ToolRun run = RunShell(std::string("(") + CATOPTRIX_REPORT +
                                 " --json; echo \"exit $?\" >&2) | head -c 10 >/dev/null");
    EXPECT_NE(run.err.find("exit 1\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Broken pipe"), std::string::npos) << run.err;
    EXPECT_EQ(LineCount(run.err), 2) << "one line and the exit code: " << run.err;
}

// A file replaced by a run keeps what its owner gave it. As root the owner
// and group are a made-up user's; as anyone else only the mode is checked.
TEST(ReportToolFiles, AReplacedOutputKeepsItsModeOwnerAndAttributes) {
    struct Case {
        const char* option;
        const char* target;  // relative to the folder; the option takes the folder for pictures
        bool folder;
    };
    const Case cases[] = {{"--spots-csv", "s.csv", false},
                          {"--pdf", "r.pdf", false},
                          {"--png", "spot-matrix.png", true},
                          {"--png", "main-window.png", true},
                          {"--svg", "section.svg", true}};
    const bool root = geteuid() == 0;
    for (const Case& c : cases) {
        const TempFolder temp;
        const std::string target = temp.path() + "/" + c.target;
        ASSERT_EQ(RunShell("echo old >" + target + " && chmod 0640 " + target).exitCode, 0);
        if (root) {
            ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
        }
        const bool xattrs = setxattr(target.c_str(), "user.origin", "bench", 5, 0) == 0;
        const std::string where = c.folder ? temp.path() : target;
        const ToolRun run =
            RunShell(std::string(CATOPTRIX_REPORT) + " --quiet " + c.option + " " + where);
        EXPECT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
        struct stat s {};
        ASSERT_EQ(stat(target.c_str(), &s), 0);
        EXPECT_NE(s.st_size, 4) << c.target << " was written";
        EXPECT_EQ(s.st_mode & 07777, 0640u) << c.target;
        if (root) {
            EXPECT_EQ(s.st_uid, 1234u) << c.target;
            EXPECT_EQ(s.st_gid, 5678u) << c.target;
        }
        if (xattrs) {
            char value[16] = {};
            EXPECT_EQ(getxattr(target.c_str(), "user.origin", value, sizeof value), 5) << c.target;
            EXPECT_STREQ(value, "bench") << c.target;
        }
    }
}

// The file ends as a complete file of its kind ends (or is the old one).
bool Whole(const std::string& name, const std::string& contents) {
    auto endsWith = [&](const std::string& end) {
        return contents.size() >= end.size() &&
               contents.compare(contents.size() - end.size(), end.size(), end) == 0;
    };
    if (contents == "old\n") return true;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return endsWith(std::string("IEND\xae\x42\x60\x82", 8));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0)
        return endsWith("</svg>\n");
    if (name == "r.pdf") return endsWith("%%EOF\n");
    if (name == "s.csv") return endsWith("\n") && contents.size() > 1000;
    return false;
}

// A picture folder that is missing is made, with the folders above it, as
// the README's `--png pictures/` expects; the pictures land in it.
TEST(ReportToolFiles, MissingPictureFoldersAreMade) {
    struct Case {
        const char* arguments;
        const char* folder;
        const char* picture;
    } const cases[] = {
        {"--png pictures/", "pictures", "spot-window-F2.png"},
        {"--svg figures/a/b", "figures/a/b", "section.svg"},
        {"--png ./p//q", "p/q", "spot-matrix.png"},
    };
    for (const Case& c : cases) {
        const TempFolder temp;
        const ToolRun run = RunShell("cd " + temp.path() + " && " + CATOPTRIX_REPORT + " --quiet " +
                                     c.arguments + " >/dev/null");
        EXPECT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        const std::string picture = temp.path() + "/" + c.folder + "/" + c.picture;
        EXPECT_EQ(access(picture.c_str(), F_OK), 0) << c.arguments << ": no " << picture;
    }
}

// Signals at moments spread over a run that writes every kind of output,
// into a fresh folder and over files already there: what is left is the
// outputs, each whole (or the old file), and nothing else.
TEST(ReportToolFiles, NoSignalLeavesATemporaryOrAPartialFile) {
    const char* const outputs[] = {"main-window-rays.png",
                                   "main-window.png",
                                   "r.pdf",
                                   "s.csv",
                                   "section.png",
                                   "section.svg",
                                   "spot-matrix.png",
                                   "spot-matrix.svg",
                                   "spot-window-F1.png",
                                   "spot-window-F2.png",
                                   "through-focus-F1.png",
                                   "through-focus-F1.svg",
                                   "through-focus-F2.png",
                                   "through-focus-F2.svg",
                                   "through-focus-curves.png",
                                   "through-focus-curves.svg"};
    for (const char* signal : {"TERM", "INT", "KILL"}) {
        for (bool replacing : {false, true}) {
            for (const char* delay : {"0.3", "0.5", "0.7", "0.9"}) {
                const TempFolder temp;
                std::string setup;
                if (replacing) {
                    for (const char* o : outputs) setup += std::string("echo old >") + o + "; ";
                }
                RunShell("cd " + temp.path() + " && " + setup + CATOPTRIX_REPORT +
                         " --quiet --png . --svg . --pdf r.pdf --spots-csv s.csv >/dev/null & "
                         "sleep " +
                         delay + "; kill -" + signal + " $!; wait");
                const std::string listing = FolderListing(temp.path());
                const std::string context = std::string(signal) + " at " + delay + " s" +
                                            (replacing ? ", replacing" : "") + ":\n" + listing;
                std::string known;
                for (const char* o : outputs) {
                    const std::string path = temp.path() + "/" + o;
                    if (access(path.c_str(), F_OK) != 0) continue;
                    known += std::string(o) + "\n";
                    EXPECT_TRUE(Whole(o, ReadWholeFile(path))) << o << " is partial; " << context;
                }
                EXPECT_EQ(listing, known) << "only outputs are left; " << context;
            }
        }
    }
}

}  // namespace
