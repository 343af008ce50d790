/*
 * Builds a design in stages, each run only if the checks before it gave no messages, and keeps the
 * warnings for later reading.
 */
#include "design/design_build.h"

#include "design/design_checks.h"
#include "model/startup.h"

namespace {
std::vector<std::string> warnings;
}

std::vector<std::string> BuildDesignModel(const TelescopeDesign& design, int lanes) {
    // Cleared first, so both early returns leave no warnings from an earlier design.
    warnings.clear();
    std::vector<std::string> messages = CheckDesign(design);
    if (!messages.empty()) return messages;
    SelectedDesign = design;
    GenerateMirrors(lanes);
    messages = CheckGeneratedMirrors();
    if (!messages.empty()) return messages;
    warnings = DesignWarnings();
    TraceBundles(lanes);
    return messages;
}

// The reference is to the shared list, so the next build changes what its holder sees.
const std::vector<std::string>& LastDesignWarnings() { return warnings; }
