// What names a design wherever its figures appear (the report and its JSON,
// every figure, the viewer's windows and About box): the name its file gives
// and the file it came from, or the built-in design's own name and no file.
#pragma once

#include <string>

#include "design/design_file.h"

// The name of the design a program shows when it is given none; the gallery's
// builtin.toml, which holds the same figures, gives it the same name.
constexpr const char* kBuiltinDesignName = "Built-in design";

struct DesignLabel {
    std::string name;       // as the file gives it; may be empty
    std::string file;       // the path as the user gave it; empty: the built-in design
    bool modified = false;  // changed since it was read or saved (the viewer's unsaved changes)
};

DesignLabel BuiltinDesignLabel();
// A design read from (or saved to) `path`.
DesignLabel FileDesignLabel(const DesignFile& file, const std::string& path);

// One line for a heading, made printable: "Built-in design (built-in)",
// "Longer relay (designs/long-relay.toml)", "unnamed design (x.toml)", and
// "…, unsaved changes" inside the brackets for a modified design.
std::string DesignCaption(const DesignLabel& label);
