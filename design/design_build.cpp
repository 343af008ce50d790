#include "design/design_build.h"

#include "design/design_checks.h"
#include "model/startup.h"

std::vector<std::string> BuildDesignModel(const TelescopeDesign& design, int lanes) {
    std::vector<std::string> messages = CheckDesign(design);
    if (!messages.empty()) return messages;
    SelectedDesign = design;
    GenerateMirrors(lanes);
    messages = CheckGeneratedMirrors();
    if (!messages.empty()) return messages;
    TraceBundles(lanes);
    return messages;
}
