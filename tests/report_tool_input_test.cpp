// What reaches the report tool from outside, as a user runs it: a design path
// that is no regular file, file content with control characters, a key the
// TOML parser cannot take, an integer at the edge of int64, a sweep too fine to
// build. Each gets one printable line on standard error and exit code 2, at
// once: never a hang, a crash, an escape sequence or a second line.
#include <string>

#include <gtest/gtest.h>

#include "tests/design_text.h"
#include "tests/report_tool_run.h"

namespace {

std::string Substitute(std::string text, char mark, const std::string& by) {
    for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
        text.replace(at, 1, by);
    return text;
}

// A file of `text` at `path`, through the shell's printf so that a case can
// spell control bytes in octal.
std::string WriteDesign(const std::string& text) { return "printf '%b' '" + text + "' >@/d.toml"; }

// ASan reserves terabytes of address space, so a limit on it stops the
// sanitized tool before it starts; the undefined-behaviour check stands in.
std::string MemoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
    return "";
#else
    return "ulimit -v 1000000; ";
#endif
}

struct InputCase {
    const char* what;
    std::string setup;    // shell, run in the fresh folder @ first
    std::string command;  // % is the report tool, @ the folder
    const char* message;  // a part of the one line on standard error
};

TEST(ReportToolInput, EveryBadInputGetsOnePrintableLineAtOnce) {
    const std::string valid = Substitute(kValidDesignText, '\n', "\\n");
    const InputCase cases[] = {
        {"a FIFO without a writer", "mkfifo @/d.toml", "% --design @/d.toml",
         "d.toml: not a regular file (a FIFO)"},
        {"a character device", "", "% --design /dev/zero",
         "/dev/zero: not a regular file (a character device)"},
        {"a folder", "", "% --design @", "not a regular file (a folder)"},
        {"escape sequences in a key",
         WriteDesign("\"\\\\u001b[2J\\\\u001b]0;owned\\\\u0007\" = 1\\n"), "% --design @/d.toml",
         "unknown key '\\x1B[2J\\x1B]0;owned\\x07'"},
        {"a newline in a key", WriteDesign("[foci]\\n\"a\\\\nb\" = 1\\n"), "% --design @/d.toml",
         "unknown key 'foci.a\\nb' (line 2, column 1)"},
        {"a control byte in the path", "", "% --design \"@/$(printf 'x\\033[2Jy')missing.toml\"",
         "x\\x1B[2Jymissing.toml: cannot open: No such file or directory"},
        {"a non-ASCII bare key", WriteDesign("\\0303\\0251 = 1\\n"), "% --design @/d.toml",
         "d.toml:1:1: a non-ASCII character outside a string or a comment"},
        {"a non-ASCII byte after a value", WriteDesign("name = \"x\"\\nnotes = 1\\0351\\n"),
         "% --design @/d.toml", "d.toml:2:10: a non-ASCII character outside a string"},
        {"an integer that rounds to 2^63",
         WriteDesign(valid + "[paths]\\nrelay_path = 9223372036854775807\\n"),
         "% --design @/d.toml", "9223372036854775807 is not exactly a double"},
        {"a step that overflows the plane count", "", "% --through-focus --f1-step 1e-300",
         "the F1 sweep would have more than 4001 planes"},
        {"a step whose planes would not fit in memory", "",
         MemoryLimit() + "% --through-focus --f1-step 2e-13",
         "the F1 sweep would have more than 4001 planes"},
        {"the F2 step at its smallest", "", "% --through-focus --f2-step 2.3e-308 --f2-range 1",
         "the F2 sweep would have more than 4001 planes"},
    };
    for (const InputCase& c : cases) {
        const TempFolder temp;
        const std::string& folder = temp.path();
        if (!c.setup.empty()) {
            ASSERT_EQ(RunShell(Substitute(c.setup, '@', folder)).exitCode, 0) << c.what;
        }
        // A hang shows as exit 124 instead of stopping the whole suite.
        const std::string command = Substitute(
            Substitute(c.command, '%', "timeout 60 " CATOPTRIX_REPORT " --quiet"), '@', folder);
        const ToolRun run = RunShell(command);
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(Substitute(c.message, '@', folder)), std::string::npos)
            << c.what << ": " << run.err;
        EXPECT_EQ(run.err.rfind("catoptrix-report: ", 0), 0u) << c.what << ": " << run.err;
        if (run.err.empty()) {
            ADD_FAILURE() << c.what << ": nothing on standard error";
            continue;
        }
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": one line: " << run.err;
        for (char byte : run.err.substr(0, run.err.size() - 1)) {
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)
                << c.what << ": a control byte " << int(byte) << " reached the terminal";
        }
        EXPECT_TRUE(run.out.empty()) << c.what;
    }
}

}  // namespace
