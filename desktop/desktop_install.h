// Installs the Qt dialogs and windows of the viewer as the application's
// desktop services (the Qt platform must have been started).
#pragma once

void InstallQtDesktopServices();
