// Search files: a design search in TOML, as a person writes it.
//
//   start = "long-relay.toml"    a design file, or "builtin"
//   result = "best.toml"         the design file the search writes
//   [free]          key = [lower, upper], or key = { lower, upper, start }
//                   (design file keys: quaternary_z, f1_to_f2, ...)
//   [merit]         kind = "rms_spot" | "rms_wavefront" | "strehl"; focus = "F1" | "F2" | "both";
//                   weights = [five weights, one a field bundle]       optional
//                   kind = "rms_wavefront": the weighted RMS wavefront without
//                   tilt, in waves; kind = "strehl": minimised as 1 - S, S the
//                   Strehl ratio of field = 0 ... 4 (default the largest angle);
//                   pupil_samples = 8 ... 256 (default 32) for both   optional
//   [constraints]   max_shadow_fraction = 0.0 ... 1.0                  optional
//   [method]        local = "bobyqa" | "cobyla" | "nelder-mead" | "subplex";
//                   global = "direct" | "crs2"; max_evaluations; global_evaluations;
//                   seed; tolerance                                    optional
//
// Paths are relative to the search file's folder. Reading is strict: an
// unknown key, a wrong type or a value out of its range is one line that
// names the file and the key.
#pragma once

#include <string>

#include "design/design_file.h"
#include "optimise/design_search.h"

struct SearchFile {
    std::string startName;  // "builtin" or the design file's path as read
    DesignFile start;       // the start design, its name and notes
    std::string resultPath;
    std::vector<FreeParameter> free;
    MeritSettings merit;
    double maxShadowFraction = 1.0;
    SearchMethod method;
};

// The search as the text of a search file that reads back to the same
// figures, bit for bit, for a program that writes one (the viewer's Optimise
// dialog): the start design as the path `startPath` (a design file, or
// "builtin"), the result as `file.resultPath`.
std::string FormatSearchText(const SearchFile& file, const std::string& startPath);

// Reads the search file and the start design it names. On failure returns
// false with one printable line in *error.
bool ReadSearchFile(const std::string& path, SearchFile* file, std::string* error);

// A search from text in memory whose start design is given rather than named,
// for a program that holds the design (the Python module): the text has no
// start and no result; `source` names it in messages and as the start.
bool ParseSearchText(const std::string& text, const std::string& source, const DesignFile& start,
                     SearchFile* file, std::string* error);
