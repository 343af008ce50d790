/*
 * Resets the model's globals before each start-up build; a null first ring in the profile fan
 * means that nothing is built yet.
 */
#include "tests/model_fixture.h"

#include <cstring>

#include "model/records.h"

void RebuildModel(int pattern, int lanes) {
    ResetModelState();
    BuildModel(StartupOptions{pattern, false, lanes});
}

void BuildModelOnce() {
    if (ProfileFan.rings[0] == nullptr || BundlePattern != 2) RebuildModel(2);
}

void BuiltModelTest::SetUpTestSuite() { RebuildModel(2); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
