// The three menu resources. Names are stored in upper case; classes refer to
// them in mixed case and the platform matches case-insensitively.
#include "app/menus.h"

#include "app/app_state.h"
#include "platform/platform.h"

namespace {

// Items added to a menu go after the original ones, so those keep their places.
// The 3D view binds letters without Ctrl, so the Ctrl keys are free for the
// menus' usual ones.
MenuItem SavePictureItem() { return {"Save Picture\u2026", IDM_SAVE_PICTURE, false, "Ctrl+S"}; }
MenuItem PrintItem() { return {"Print", IDM_PRINT, false, "Ctrl+P"}; }

MenuPopup SpotFileMenu() {
    return {
        "File",
        {PrintItem(), MenuSeparator(), {"Close", IDM_CLOSE}, MenuSeparator(), SavePictureItem()}};
}

}  // namespace

void RegisterMenus() {
    RegisterMenu(
        {"CATOPTRIX",
         {{"File",
           {PrintItem(),
            MenuSeparator(),
            {"Exit", IDM_EXIT},
            MenuSeparator(),
            {"Open Design\u2026", IDM_OPEN_DESIGN, false, "Ctrl+O"},
            {"Save Design As\u2026", IDM_SAVE_DESIGN_AS},
            MenuSeparator(),
            SavePictureItem()}},
          {"Windows",
           {{"F1 Spot Diagram", IDM_F1SPOT},
            {"F2 Spot Diagram", IDM_F2SPOT},
            MenuSeparator(),
            {"Design\u2026", IDM_DESIGN_WINDOW},
            MenuSeparator(),
            {"Spot Matrix", IDM_SPOT_MATRIX},
            {"Design Report", IDM_DESIGN_REPORT},
            {"Wavefront", IDM_WAVEFRONT},
            {"PSF and MTF", IDM_PSF_MTF}}},
          {"Help", {{"Keys and Mouse", IDM_HELP_KEYS}, {"About Catoptrix", IDM_HELP_ABOUT}}}}});
    RegisterMenu({"F1SPOTDIAGRAM", {SpotFileMenu()}});
    RegisterMenu({"F2SPOTDIAGRAM", {SpotFileMenu()}});
}
