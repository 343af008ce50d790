// The model built ahead of its window: the same state and the same tones, in
// the same order, as a build at the window's creation, with the tones held
// until the window asks for the model; and the viewer's settings read from
// its environment, bad values refused with the reason.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/design_session.h"
#include "app/early_model.h"
#include "model/model_state.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "pipeline/model_build.h"
#include "platform/tone.h"
#include "tests/model_fixture.h"

namespace {

using EarlyModel = ModelStateTest;

std::vector<int> Frequencies(const std::vector<ToneEvent>& tones) {
    std::vector<int> hz;
    for (const ToneEvent& tone : tones) hz.push_back(tone.frequencyHz);
    return hz;
}

TEST_F(EarlyModel, EarlyBuildIsTheLateSequentialBuildAndHoldsItsTonesUntilAskedFor) {
    BuildModel(StartupOptions{2, false, 1});
    const std::vector<unsigned char> late = ModelStateBytes();
    const std::vector<int> lateTones = Frequencies(RecordedTones());
    ASSERT_EQ(lateTones.size(), 16u);  // the ring pattern's 16 lost rays
    ReleaseRayTables();

    for (int lanes : {1, 4}) {
        ClearRecordedTones();
        ResetTraceLog();
        ModelBuild = {lanes, true};
        StartModelBuildEarly(kStartUpBundlePattern);
        // Whatever the build has done by now, none of its tones is out yet.
        EXPECT_TRUE(RecordedTones().empty()) << lanes << " lanes";
        CompleteModelBuild(kStartUpBundlePattern);
        EXPECT_EQ(BundlePattern, 2);
        EXPECT_EQ(FirstModelStateDifference(late, ModelStateBytes()), "") << lanes << " lanes";
        EXPECT_EQ(Frequencies(RecordedTones()), lateTones) << lanes << " lanes";
        ReleaseRayTables();
    }
    ModelBuild = {};
}

TEST_F(EarlyModel, WindowAskingForAnotherPatternGetsThatPattern) {
    ResetTraceLog();
    ModelBuild = {2, true};
    StartModelBuildEarly(2);
    CompleteModelBuild(3);
    EXPECT_EQ(BundlePattern, 3);
    EXPECT_EQ(DisplayBundlePattern3.count, 2);  // two crossed diameters
    EXPECT_EQ(DisplayBundlePattern2.rings[0], nullptr);
    EXPECT_EQ(FieldBundlesPattern3[4].rings[1][20].status, 1);
    ReleaseRayTables();
    ModelBuild = {};
}

// A design chosen on the command line is checked, mirrors and all, and built
// once: the window's creation takes that build, early start or late (a first
// generation thrown away used to leave its fan's traces in the trace log).
TEST_F(EarlyModel, ADesignChosenAtStartIsBuiltOnce) {
    const std::string file = CATOPTRIX_DESIGNS_DIR "/long-relay.toml";
    DesignFile read;
    std::string error;
    ASSERT_TRUE(ReadDesignFile(file, read, error)) << error;
    BuildRequest request;
    request.design = read.design;
    request.centreScene = false;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);
    const std::vector<unsigned char> once = ModelStateBytes();
    const std::vector<int> onceTones = Frequencies(RecordedTones());
    for (bool early : {false, true}) {
        ResetModelState();
        ModelBuild = {2, early};
        ASSERT_EQ(SelectStartUpDesign(file).size(), 0u);
        StartModelBuildEarly(kStartUpBundlePattern);
        CompleteModelBuild(kStartUpBundlePattern);
        EXPECT_EQ(FirstModelStateDifference(once, ModelStateBytes()), "") << early;
        EXPECT_EQ(Frequencies(RecordedTones()), onceTones) << early;
    }
    ModelBuild = {};
}

TEST_F(EarlyModel, SettingsFromTheEnvironment) {
    struct Case {
        const char* threads;
        const char* start;
        bool valid;
        int lanes;  // 0: every core
        bool early;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, 0, true, ""},
        {"1", "late", true, 1, false, ""},
        {"16", "early", true, 16, true, ""},
        {"1024", nullptr, true, 1024, true, ""},
        {"0", nullptr, false, 0, false, "CATOPTRIX_THREADS takes a whole number from 1 to 1024"},
        {"1025", nullptr, false, 0, false, "CATOPTRIX_THREADS takes a whole number from 1 to 1024"},
        {"-3", nullptr, false, 0, false, "CATOPTRIX_THREADS takes a whole number from 1 to 1024"},
        {"", nullptr, false, 0, false, "CATOPTRIX_THREADS takes a whole number from 1 to 1024"},
        {"4 ", nullptr, false, 0, false, "CATOPTRIX_THREADS takes a whole number from 1 to 1024"},
        {nullptr, "Late", false, 0, false, "CATOPTRIX_MODEL_START takes \"early\" or \"late\""},
        {nullptr, "", false, 0, false, "CATOPTRIX_MODEL_START takes \"early\" or \"late\""},
    };
    for (const Case& c : cases) {
        ModelBuildPlan plan;
        const char* error = "";
        const bool valid = ReadModelBuildPlan(c.threads, c.start, plan, &error);
        const std::string label = std::string(c.threads ? c.threads : "(unset)") + " / " +
                                  (c.start ? c.start : "(unset)");
        EXPECT_EQ(valid, c.valid) << label;
        EXPECT_EQ(std::string(error), c.error) << label;
        if (!valid) continue;
        if (c.lanes > 0) {
            EXPECT_EQ(plan.lanes, c.lanes) << label;
        }
        EXPECT_GE(plan.lanes, 1) << label;
        EXPECT_EQ(plan.early, c.early) << label;
    }
}

}  // namespace
