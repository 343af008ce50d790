// Follows TOML's four string forms and its comments just far enough to know
// whether a byte lies inside one: basic "..." and multi-line """...""" strings
// with backslash escapes, literal '...' and multi-line '''...''' strings
// without, and # comments to the end of the line. A malformed string is left
// to the parser, which reports it with its own position.
#include "design/toml_prescan.h"

#include <fmt/format.h>

namespace {

enum class Inside { nothing, comment, basic, literal, multiLineBasic, multiLineLiteral };

bool StartsWith(std::string_view text, std::size_t at, std::string_view what) {
    return text.compare(at, what.size(), what) == 0;
}

// After a multi-line string's closing triple quote, up to two more quotes of
// the same kind still belong to its content.
std::size_t SkipClosing(std::string_view text, std::size_t at, char quote) {
    at += 3;
    for (int extra = 0; extra < 2 && at < text.size() && text[at] == quote; ++extra) ++at;
    return at;
}

}  // namespace

bool CheckBytesOutsideStrings(std::string_view text, std::string& where) {
    Inside inside = Inside::nothing;
    int line = 1, column = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (c == '\n') {
            ++line, column = 0;
        } else if (!continuation) {
            ++column;
        }
        switch (inside) {
            case Inside::nothing:
                if (static_cast<unsigned char>(c) >= 0x80) {
                    where = fmt::format(
                        "{}:{}: a non-ASCII character outside a string or a comment "
                        "(quote a key that has one)",
                        line, column);
                    return false;
                }
                if (c == '#') {
                    inside = Inside::comment;
                } else if (StartsWith(text, at, "\"\"\"")) {
                    inside = Inside::multiLineBasic, at += 3, column += 2;
                    continue;
                } else if (StartsWith(text, at, "'''")) {
                    inside = Inside::multiLineLiteral, at += 3, column += 2;
                    continue;
                } else if (c == '"') {
                    inside = Inside::basic;
                } else if (c == '\'') {
                    inside = Inside::literal;
                }
                break;
            case Inside::comment:
                if (c == '\n') inside = Inside::nothing;
                break;
            case Inside::basic:
                if (c == '"' || c == '\n') inside = Inside::nothing;
                if (c == '\\' && at + 1 < text.size() && text[at + 1] != '\n') ++at, ++column;
                break;
            case Inside::literal:
                if (c == '\'' || c == '\n') inside = Inside::nothing;
                break;
            case Inside::multiLineBasic:
                if (c == '\\' && at + 1 < text.size() && text[at + 1] != '\n') {
                    ++at, ++column;
                } else if (StartsWith(text, at, "\"\"\"")) {
                    const std::size_t next = SkipClosing(text, at, '"');
                    column += static_cast<int>(next - at) - 1;
                    at = next, inside = Inside::nothing;
                    continue;
                }
                break;
            case Inside::multiLineLiteral:
                if (StartsWith(text, at, "'''")) {
                    const std::size_t next = SkipClosing(text, at, '\'');
                    column += static_cast<int>(next - at) - 1;
                    at = next, inside = Inside::nothing;
                    continue;
                }
                break;
        }
        ++at;
    }
    return true;
}
