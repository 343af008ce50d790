// Text from outside shown safely: control characters, C1 controls, line
// separators, bidirectional overrides and bytes that are not UTF-8 become
// visible escapes; printable text, non-ASCII included, stays as it is.
#include <string>

#include <gtest/gtest.h>

#include "files/printable_text.h"

namespace {

TEST(PrintableText, EscapesWhatCouldActOnATerminalOrBreakALine) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"plain d.toml: line 3", "plain d.toml: line 3"},
        {"0.5\u2032 field, \u00e9t\u00e9, \U0001F52D",
         "0.5\u2032 field, \u00e9t\u00e9, \U0001F52D"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"back\\slash stays", "back\\slash stays"},
        {"c1 \xc2\x85 \xc2\x9b", "c1 \\u{0085} \\u{009B}"},
        {"\xc2\xa0 no-break space stays", "\xc2\xa0 no-break space stays"},
        {"line\u2028para\u2029", "line\\u{2028}para\\u{2029}"},
        {"\u202eevil\u2066", "\\u{202E}evil\\u{2066}"},
        {"bad \xff\xfe", "bad \\xFF\\xFE"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"truncated \xe2\x80", "truncated \\xE2\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
        {"stray \x80 continuation", "stray \\x80 continuation"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
        // A message escaped where it is made and again where it is shown reads the same.
        EXPECT_EQ(PrintableText(c.shown), c.shown) << c.shown;
    }
}

}  // namespace
