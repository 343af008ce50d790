// The entry point of a model build: what each tone handling does with the
// self-checks' tones, a design refused before generation leaving the model
// as it was, and a build that starts from the state every build starts from
// whatever the one before left.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "pipeline/model_build.h"
#include "platform/tone.h"
#include "tests/model_fixture.h"

namespace {

using ModelBuildTest = ModelStateTest;

void CountTone(const ToneEvent&, void* context) { ++*static_cast<int*>(context); }

long long TraceCalls() {
    long long calls = 0;
    for (long long c : Trace.traceRayCalls) calls += c;
    return calls;
}

TEST_F(ModelBuildTest, EachToneHandlingSoundsKeepsOrTellsAsItSays) {
    struct Case {
        BuildTones tones;
        std::size_t recorded;  // by the platform (heard) while the build runs
        std::size_t kept;      // in the result, with their field rays
        int told;              // to a listener installed before the build
    };
    // The ring pattern loses 16 rays, each sounding one tone.
    const Case cases[] = {
        {BuildTones::Sound, 16, 16, 0},
        {BuildTones::Hold, 0, 16, 0},
        {BuildTones::Mute, 0, 0, 16},
        {BuildTones::Record, 0, 16, 0},
    };
    for (const Case& c : cases) {
        const int index = static_cast<int>(&c - cases);
        int told = 0;
        SetToneListener(CountTone, &told);
        BuildRequest request;
        request.tones = c.tones;
        const BuildResult result = BuildTelescopeModel(request);
        SetToneListener(nullptr, nullptr);
        ASSERT_TRUE(result.ok) << index;
        EXPECT_EQ(RecordedTones().size(), c.recorded) << index;
        EXPECT_EQ(result.figures.tones.size(), c.kept) << index;
        EXPECT_EQ(told, c.told) << index;
        for (const AttributedTone& t : result.figures.tones) {
            EXPECT_GE(t.bundle, 0) << index;
            EXPECT_GE(t.surface, 1) << index;
        }
        // Held tones go out later, in order; the others never again.
        ClearRecordedTones();
        if (c.tones == BuildTones::Hold) SoundBuildTones(result);
        EXPECT_EQ(RecordedTones().size(), c.tones == BuildTones::Hold ? 16u : 0u) << index;
    }
}

TEST_F(ModelBuildTest, EveryBuildStartsAfreshAndARefusedDesignChangesNothing) {
    BuildRequest request;
    request.centreScene = false;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);
    const std::vector<unsigned char> first = ModelStateBytes();
    EXPECT_EQ(TraceCalls(), 712687);

    TelescopeDesign refused = BuiltinDesign();
    refused.entranceRadius = -1;
    request.design = refused;
    const BuildResult result = BuildTelescopeModel(request);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.modelReplaced);
    EXPECT_FALSE(result.messages.empty());
    EXPECT_EQ(FirstModelStateDifference(first, ModelStateBytes()), "");

    // A centred build of another pattern, then the first again: the same
    // bytes, trace log included.
    request = BuildRequest{};
    request.pattern = 3;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);
    request = BuildRequest{};
    request.centreScene = false;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);
    EXPECT_EQ(FirstModelStateDifference(first, ModelStateBytes()), "");
    EXPECT_FALSE(SceneCentred);
}

}  // namespace
