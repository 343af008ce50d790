/*
 * Runs a design through check, generation, second check and tracing, returning at the first stage
 * that yields messages; warnings gather aside in a file-wide list.
 */
#include "design/design_build.h"

#include "design/design_checks.h"
#include "design/lost_bundles.h"
#include "model/startup.h"

namespace {
std::vector<std::string> warnings;
}

std::vector<std::string> BuildDesignModel(const TelescopeDesign& design, int lanes) {
    warnings.clear();
    std::vector<std::string> messages = CheckDesign(design);
    if (!messages.empty()) return messages;
    // Must precede the second check, which reads SelectedDesign rather than the argument.
    SelectedDesign = design;
    GenerateMirrors(lanes);
    messages = CheckGeneratedMirrors();
    if (!messages.empty()) return messages;
    warnings = DesignWarnings();
    TraceBundles(lanes);
    for (std::string& w : LostBundleWarnings()) warnings.push_back(std::move(w));
    return messages;
}

// The reference is to the shared list, so the next build changes what a caller still holds.
const std::vector<std::string>& LastDesignWarnings() { return warnings; }
