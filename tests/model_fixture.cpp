#include "tests/model_fixture.h"

#include <cstring>
#include <vector>

#include "model/first_guess.h"
#include "model/model_state.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_log.h"

namespace {

// The shared build of the running suite, as its build left it.
std::vector<unsigned char> sharedState;
TraceLog sharedTrace;

}  // namespace

void RebuildModel(int pattern, int lanes) {
    ResetModelState();
    BuildModel(StartupOptions{pattern, false, lanes});
}

void BuildModelOnce() {
    if (ProfileFan.rings[0] == nullptr || BundlePattern != 2) RebuildModel(2);
}

void BuiltModelTest::SetUpTestSuite() {
    RebuildModel(2);
    KeepSharedBuild();
}

void BuiltModelTest::TearDownTestSuite() {
    sharedState.clear();
    ResetModelState();
}

void BuiltModelTest::KeepSharedBuild() {
    sharedTrace = Trace;
    sharedState = ModelStateBytes();
}

void BuiltModelTest::TearDown() {
    Trace = sharedTrace;
    EXPECT_EQ(FirstModelStateDifference(sharedState, ModelStateBytes()), "")
        << "the test left the suite's shared build changed (the first test of the suite to fail "
           "here changed it)";
    // The searches give the same rays either way, but a test that picks the
    // literal scan must not leave the next one timing or testing it unasked.
    EXPECT_EQ(ReferenceSearchMode, ReferenceSearch::Bisection);
    EXPECT_EQ(FirstGuessSearchMode, FirstGuessSearch::Bisection);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
