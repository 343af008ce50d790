// The resource log of long sessions: one line per moment, appended, so that a
// test can read the figures of a program it cannot look inside.
#include "app/resource_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

void LogPlatformResources(const char* moment) {
    const char* path = std::getenv("CATOPTRIX_RESOURCE_LOG");
    if (!path || !*path) return;
    const PlatformResources r = CountPlatformResources();
    // A diagnostic only: a log that cannot be written changes nothing else.
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log,
                     "%s windows %d contexts-live %ld contexts-created %ld contexts-deleted %ld "
                     "device-contexts %ld\n",
                     moment, r.windowsAlive, r.contextsCreated - r.contextsDeleted,
                     r.contextsCreated, r.contextsDeleted, r.deviceContextsLive);
        std::fclose(log);
    }
}
