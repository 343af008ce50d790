// A first pass over a design file's text before the TOML parser sees it. The
// parser of the TOML library we build with reaches unreachable code on some
// non-ASCII characters outside strings (in a bare key such as `é = 1`), so
// such bytes are refused here, where the outcome is well defined.
#pragma once

#include <string>
#include <string_view>

// True when every byte outside strings and comments is ASCII (the only bytes
// TOML allows there). Otherwise sets `where` to "LINE:COLUMN: ..." for the
// first such character, columns counted in characters from 1.
bool CheckBytesOutsideStrings(std::string_view text, std::string& where);
