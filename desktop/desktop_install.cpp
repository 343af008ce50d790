#include "desktop/desktop_install.h"

#include "app/desktop_services.h"
#include "desktop/help_windows.h"
#include "desktop/picture_output.h"

void InstallQtDesktopServices() {
    DesktopServices services;
    services.savePicture = SavePictureDialog;
    services.printPicture = PrintPictureDialog;
    services.showKeysAndMouse = ShowKeysAndMouse;
    services.showAbout = ShowAbout;
    InstallDesktopServices(services);
}
