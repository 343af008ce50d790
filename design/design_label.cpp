/*
 * Labels keep the name and path as given; only DesignCaption makes them printable, in its own
 * copies, so the label's path still names the file.
 */
#include "design/design_label.h"

#include "files/printable_text.h"

DesignLabel BuiltinDesignLabel() { return {kBuiltinDesignName, "", false}; }

DesignLabel FileDesignLabel(const DesignFile& file, const std::string& path) {
    return {file.name, path, false};
}

std::string DesignCaption(const DesignLabel& label) {
    const std::string name = label.name.empty() ? "unnamed design" : PrintableText(label.name);
    std::string where = label.file.empty() ? "built-in" : PrintableText(label.file);
    if (label.modified) where += ", unsaved changes";
    return name + " (" + where + ")";
}
