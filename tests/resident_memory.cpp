/*
 * Reads the second field of /proc/self/statm, a page count, and scales it to kilobytes; a failed
 * open or parse gives 0.
 */
#include "tests/resident_memory.h"

#include <unistd.h>

#include <cstdio>

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool ResidentMemoryIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}
