// A valid design file of the built-in telescope, and variants of it with one
// piece of text replaced, for the tests of bad files and bad designs. Line 1
// is the name, line 3 f1_z, line 11 exit_aperture, line 13 the field angles.
#pragma once

#include <string>

inline const char* const kValidDesignText = R"(name = "test"
[foci]
f1_z = 0.9
f1_to_f2 = 0.2
[mirrors]
secondary_z = 0.3520547945205481
tertiary_z = 1.228
quaternary_z = 1.0679999999999998
[aperture]
entrance_radius = 0.20833333333333334
exit_aperture = 0.18
[field]
angles_arcmin = [0, 0.5, 1, 1.5, 2]
)";

// The valid text with the first `replace` swapped for `by` (unchanged if
// `replace` does not occur: the test then fails on its expected message).
inline std::string DesignVariant(const std::string& replace, const std::string& by) {
    std::string text = kValidDesignText;
    const std::size_t at = text.find(replace);
    if (at != std::string::npos) text.replace(at, replace.size(), by);
    return text;
}
