// The parallel model build against the sequential one: every lane count must
// leave the whole model state (every table, mesh, construction column,
// parameter and trace count) and the tone list, with each tone's ray and
// surface, exactly as one lane does, build after build. Also the worker pool
// on its own: every item once, lanes in range, and no new threads per job.
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "model/telescope_design.h"
#include "model/trace_log.h"
#include "model/worker_pool.h"
#include "pipeline/startup.h"
#include "platform/tone.h"
#include "tests/model_fixture.h"

namespace {

using ParallelBuild = ModelStateTest;

struct AttributedTone {
    int frequencyHz, durationMs, bundle, ring, ray, surface;
    bool operator==(const AttributedTone& o) const {
        return frequencyHz == o.frequencyHz && durationMs == o.durationMs && bundle == o.bundle &&
               ring == o.ring && ray == o.ray && surface == o.surface;
    }
};

void NoteTone(const ToneEvent& tone, void* context) {
    static_cast<std::vector<AttributedTone>*>(context)->push_back(
        {tone.frequencyHz, tone.durationMs, Trace.bundle, Trace.ring, Trace.ray, Trace.surface});
}

struct Build {
    std::vector<unsigned char> state;
    std::vector<AttributedTone> tones;
    size_t recordedTones;
};

Build BuildWith(int pattern, int lanes) {
    Build build;
    ClearRecordedTones();
    SetToneListener(NoteTone, &build.tones);
    RebuildModel(pattern, lanes);
    SetToneListener(nullptr, nullptr);
    build.state = ModelStateBytes();
    build.recordedTones = RecordedTones().size();
    return build;
}

void ExpectSameBuild(const Build& reference, const Build& build, int pattern, int lanes) {
    EXPECT_EQ(FirstModelStateDifference(reference.state, build.state), "")
        << "pattern " << pattern << ", " << lanes << " lanes";
    EXPECT_TRUE(reference.tones == build.tones)
        << "pattern " << pattern << ", " << lanes << " lanes";
    EXPECT_EQ(reference.recordedTones, build.recordedTones);
}

// The lane counts of the check; fewer repetitions where a sanitizer slows it.
const int kLaneCounts[] = {1, 2, 3, 7, 16};

int Repetitions() {
    const char* value = std::getenv("CATOPTRIX_PARALLEL_REPETITIONS");
    return value ? std::max(1, std::atoi(value)) : 3;
}

TEST_F(ParallelBuild, RingPatternIsTheSequentialBuildBitForBitWithEveryLaneCount) {
    const Build reference = BuildWith(2, 1);
    // The ring pattern loses 16 field rays, each with its 400 Hz tone (golden report).
    ASSERT_EQ(reference.tones.size(), 16u);
    EXPECT_EQ(reference.tones.front().frequencyHz, 400);
    for (int repetition = 0; repetition < Repetitions(); ++repetition) {
        for (int lanes : kLaneCounts) ExpectSameBuild(reference, BuildWith(2, lanes), 2, lanes);
    }
}

TEST_F(ParallelBuild, OtherPatternsAreTheSequentialBuildBitForBit) {
    for (int pattern : {3, 1, 0}) {
        const Build reference = BuildWith(pattern, 1);
        for (int lanes : {2, 16})
            ExpectSameBuild(reference, BuildWith(pattern, lanes), pattern, lanes);
    }
}

// Another design, with other lost rays: the gallery's faster final focus (the
// built-in telescope with an image-side aperture of 0.25), whose report
// lists 18 tones.
Build BuildFasterFocus(int lanes) {
    Build build;
    ResetModelState();
    SetToneListener(NoteTone, &build.tones);
    SelectedDesign = BuiltinDesign();
    SelectedDesign.exitAperture = 0.25;
    SelectedDesign.hasPathToF1 = false;  // the paths from the vertices, as in its file
    SelectedDesign.hasRelayPath = false;
    BuildModel(StartupOptions{2, false, lanes});
    SetToneListener(nullptr, nullptr);
    build.state = ModelStateBytes();
    build.recordedTones = RecordedTones().size();
    return build;
}

TEST_F(ParallelBuild, AnotherDesignIsTheSequentialBuildBitForBit) {
    const Build reference = BuildFasterFocus(1);
    ASSERT_EQ(reference.tones.size(), 18u);
    for (int lanes : {2, 7, 16}) ExpectSameBuild(reference, BuildFasterFocus(lanes), 2, lanes);
}

TEST_F(ParallelBuild, RebuildAfterAParallelBuildIsTheSequentialBuildAgain) {
    const Build first = BuildWith(2, 1);
    BuildWith(3, 7);
    ExpectSameBuild(first, BuildWith(2, 16), 2, 16);
    ExpectSameBuild(first, BuildWith(2, 1), 2, 1);
}

int ThreadsOfThisProcess() {
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) threads += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return threads;
}

TEST(WorkerPool, EveryItemRunsOnceOnALaneInRangeInIncreasingOrderPerLane) {
    for (int lanes : {1, 2, 5, 16}) {
        for (int count : {0, 1, 3, 1000}) {
            std::vector<std::atomic<int>> runs(count);
            std::vector<std::vector<int>> itemsOfLane(lanes);
            std::atomic<int> badLane{0};
            ParallelFor(lanes, count, [&](int item, int lane) {
                if (lane < 0 || lane >= lanes) {
                    ++badLane;
                    return;
                }
                ++runs[item];
                itemsOfLane[lane].push_back(item);
            });
            EXPECT_EQ(badLane.load(), 0);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << lanes << " lanes, item " << i;
            for (const std::vector<int>& items : itemsOfLane)
                EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
        }
    }
}

TEST(WorkerPool, ThreadsAreMadeOnceAndKeptAcrossJobs) {
    ParallelFor(8, 64, [](int, int) {});
    const int threads = ThreadsOfThisProcess();
    ASSERT_GT(threads, 0);
    for (int job = 0; job < 50; ++job) ParallelFor(8, 64, [](int, int) {});
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

}  // namespace
