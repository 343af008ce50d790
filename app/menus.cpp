// The three menu resources. Names are stored in upper case; classes refer to
// them in mixed case and the platform matches case-insensitively.
#include "app/menus.h"

#include "app/app_state.h"
#include "platform/platform.h"

namespace {

MenuPopup SpotFileMenu() {
    return {"File", {{"Print", IDM_PRINT}, MenuSeparator(), {"Close", IDM_CLOSE}}};
}

}  // namespace

void RegisterMenus() {
    RegisterMenu({"CATOPTRIX",
                  {{"File",
                    {{"Print", IDM_PRINT},
                     MenuSeparator(),
                     {"Exit", IDM_EXIT},
                     MenuSeparator(),
                     {"Open Design\u2026", IDM_OPEN_DESIGN},
                     {"Save Design As\u2026", IDM_SAVE_DESIGN_AS}}},
                   {"Windows",
                    {{"F1 Spot Diagram", IDM_F1SPOT},
                     {"F2 Spot Diagram", IDM_F2SPOT},
                     MenuSeparator(),
                     {"Design\u2026", IDM_DESIGN_WINDOW}}}}});
    RegisterMenu({"F1SPOTDIAGRAM", {SpotFileMenu()}});
    RegisterMenu({"F2SPOTDIAGRAM", {SpotFileMenu()}});
}
