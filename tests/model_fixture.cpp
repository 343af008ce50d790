#include "tests/model_fixture.h"

#include <cstring>

#include "app/model_startup.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/trace_log.h"

namespace {
bool built = false;
}

void RebuildModel(int pattern, int lanes) {
    if (built) ReleaseRayTables();
    ResetTraceLog();
    BundlePattern = pattern;
    BuildOpticalModel(lanes);
    built = true;
}

void BuildModelOnce() {
    if (!built) RebuildModel(2);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
