/*
 * Holds the program's one table of desktop callbacks, all null until installed.
 */
#include "app/desktop_services.h"

namespace {
DesktopServices installed;
}

// Copies the whole table, so an entry left null clears the earlier one.
void InstallDesktopServices(const DesktopServices& services) { installed = services; }
const DesktopServices& Desktop() { return installed; }

void NotifySpotPlanesChanged() {
    if (installed.spotPlanesChanged) installed.spotPlanesChanged();
}
