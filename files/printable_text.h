// Text taken from outside the program (a file's content, a path, a key) made
// safe to show: on a terminal, in a message box, in one line of a log.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character (C0 including newline and tab, DEL, C1)
// and every byte that is not part of well-formed UTF-8 written as a visible
// escape: \n, \t, \r, \xNN for the other bytes, \u{NN} for C1 characters. The
// rest, printable UTF-8 included, is kept as it is; the result is one line
// that cannot move the cursor, clear the screen or set a terminal's title.
// A backslash stays a backslash: the text is for a person to read, not to be
// parsed back, and escaping it twice changes nothing.
std::string PrintableText(std::string_view text);
