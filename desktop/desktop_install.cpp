#include "desktop/desktop_install.h"

#include "app/desktop_services.h"
#include "desktop/design_report_window.h"
#include "desktop/help_windows.h"
#include "desktop/picture_output.h"
#include "desktop/spot_matrix_window.h"
#include "desktop/unsaved_changes.h"
#include "desktop/wavefront_windows.h"

void InstallQtDesktopServices() {
    DesktopServices services;
    services.savePicture = SavePictureDialog;
    services.printPicture = PrintPictureDialog;
    services.showKeysAndMouse = ShowKeysAndMouse;
    services.showAbout = ShowAbout;
    services.openSpotMatrix = OpenSpotMatrixWindow;
    services.openDesignReport = OpenDesignReportWindow;
    services.openWavefront = OpenWavefrontWindow;
    services.openPsfMtf = OpenPsfMtfWindow;
    services.askAboutUnsavedChanges = AskAboutUnsavedChanges;
    services.spotPlanesChanged = [] {
        RefreshSpotMatrixWindow();
        RefreshDesignReportWindow();
        RefreshWavefrontWindows();
    };
    InstallDesktopServices(services);
}
