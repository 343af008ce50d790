// A diagnostic line of what the viewer holds of the platform (windows, device
// and rendering contexts), appended to the file that CATOPTRIX_RESOURCE_LOG
// names, if it names one. Long sessions and soak tests compare the line at the
// first frame with the one at the main window's destruction.
#pragma once

// Appends "<moment> windows W contexts-live L contexts-created C
// contexts-deleted D device-contexts G" to the log; does nothing without one.
void LogPlatformResources(const char* moment);
