// The state records: a reset returns the model, view and spot view records to
// their blanks byte for byte, whatever a build or a scribble left in them, so a
// field added to a record cannot escape the reset; the blanks are the state
// before start-up; and F2SceneZ is F2 in the frame the model is in.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "design/design_file.h"
#include "model/blank_record.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "pipeline/startup.h"
#include "spot/spot_view.h"
#include "tests/model_fixture.h"
#include "view3d/camera.h"
#include "view3d/fit_scene.h"
#include "view3d/view_record.h"

namespace {

// Where two objects' bytes first differ, or -1.
template <typename Record>
long FirstDifferentByte(const Record& a, const Record& b) {
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(Record); ++i)
        if (pa[i] != pb[i]) return static_cast<long>(i);
    return -1;
}

template <typename Record>
void FillWith(Record& record, unsigned char byte) {
    std::memset(static_cast<void*>(&record), byte, sizeof record);
}

// No ring pointers, so a scribbled record holds no wild pointer that the
// reset would free.
void ClearRingPointers(ModelRecord& model) {
    ForEachRayTable(model, [](RayTable& table) {
        for (RayRecord*& rays : table.rings) rays = nullptr;
    });
}

void ExpectEveryRecordBlank() {
    EXPECT_EQ(FirstDifferentByte(Model, BlankModelRecord()), -1) << "model record";
    EXPECT_EQ(FirstDifferentByte(View3D, BlankRecord<ViewRecord>()), -1) << "view record";
    EXPECT_EQ(FirstDifferentByte(SpotView, BlankRecord<SpotViewRecord>()), -1)
        << "spot view record";
}

std::string Design(const char* name) { return std::string(CATOPTRIX_DESIGNS_DIR "/") + name; }

TelescopeDesign ReadDesign(const char* name) {
    DesignFile file;
    std::string error;
    EXPECT_TRUE(ReadDesignFile(Design(name), file, error)) << error;
    return file.design;
}

bool EveryRecordBlank() {
    return FirstDifferentByte(Model, BlankModelRecord()) == -1 &&
           FirstDifferentByte(View3D, BlankRecord<ViewRecord>()) == -1 &&
           FirstDifferentByte(SpotView, BlankRecord<SpotViewRecord>()) == -1;
}

// A process that has built nothing holds the blanks: the threadsafe style runs
// the statement in a fresh run of this program, before any test touched the
// records.
TEST(StateRecordsAtStart, AProcessStartsWithTheBlankRecords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(EveryRecordBlank() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

using StateRecords = ModelStateTest;

// Builds of every pattern, centred or not, of the built-in and of another
// design, with the views moved: the reset leaves all three records as blank as
// before start-up, down to the last byte.
struct BuildCase {
    const char* design;
    int pattern;
    bool centre;
};

TEST_F(StateRecords, ResetAfterAnyBuildLeavesEveryRecordBlank) {
    const BuildCase cases[] = {
        {"builtin.toml", 2, true},    {"builtin.toml", 0, true},    {"builtin.toml", 1, false},
        {"builtin.toml", 3, true},    {"long-relay.toml", 2, true}, {"wide-field.toml", 3, false},
        {"fast-focus.toml", 1, true},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(std::string(c.design) + " pattern " + std::to_string(c.pattern));
        SelectedDesign = ReadDesign(c.design);
        SetStartUpView(BuildModel(StartupOptions{c.pattern, c.centre}));
        View.aspect = 1.25;
        FirstRaySegment = kRaysFromEntrance;
        ColourRaysByField = 1;
        observationPlaneZ[2] = F2NominalZ;
        AiryRadiusF1 = ComputeAiryRadiusF1();
        AiryRadiusF2 = ComputeAiryRadiusF2();
        ReferenceSearchMode = ReferenceSearch::DownwardScan;
        FirstGuessSearchMode = FirstGuessSearch::Scan;

        ResetModelState();
        ExpectEveryRecordBlank();
    }
}

// Every byte of the three records written with a pattern no build writes: the
// reset returns each byte, so a field added to a record later returns too,
// without anyone listing it.
TEST_F(StateRecords, ResetReturnsEveryByteOfEveryRecord) {
    for (unsigned char byte : {0xa5, 0xff, 0x01}) {
        SCOPED_TRACE(static_cast<int>(byte));
        FillWith(Model, byte);
        ClearRingPointers(Model);
        FillWith(View3D, byte);
        FillWith(SpotView, byte);

        ResetModelState();
        ExpectEveryRecordBlank();
    }
}

// The blanks are the state before start-up: the built-in design selected, an
// idle trace log, bisection searches, the start-up view flags, and nothing
// else but zeros.
TEST_F(StateRecords, TheBlanksAreTheStateBeforeStartUp) {
    // In static storage: a model record holds the meshes and is too large for
    // the stack.
    static ModelRecord model;
    static ModelRecord zeros;
    model = BlankModelRecord();
    EXPECT_EQ(model.selectedDesign.f1Z, 0.9);
    EXPECT_EQ(model.selectedDesign.relayPath, 0.5200000000000001);
    EXPECT_EQ(model.selectedDesign.fieldAnglesArcmin[4], 2.0);
    EXPECT_EQ(model.trace.phase, TracePhase::Other);
    EXPECT_EQ(model.trace.bundle, -1);
    EXPECT_EQ(model.trace.surface, -1);
    EXPECT_EQ(model.referenceSearchMode, ReferenceSearch::Bisection);
    EXPECT_EQ(model.firstGuessSearchMode, FirstGuessSearch::Bisection);
    // Without the fields that start non-zero, the record is all zeros.
    std::memset(static_cast<void*>(&model.selectedDesign), 0, sizeof model.selectedDesign);
    std::memset(static_cast<void*>(&model.trace), 0, sizeof model.trace);
    FillWith(zeros, 0);
    EXPECT_EQ(FirstDifferentByte(model, zeros), -1);

    const ViewRecord& view = BlankRecord<ViewRecord>();
    EXPECT_EQ(view.flags.fillMirrors, 1);
    EXPECT_EQ(view.flags.showNormals, 0);
    EXPECT_EQ(view.flags.firstRaySegment, 4);
    EXPECT_EQ(view.flags.lastRaySegment, -1);
    EXPECT_EQ(view.flags.colourRaysByField, 0);
    EXPECT_EQ(view.camera.zoomHalfWidth, 0.0);
    EXPECT_EQ(view.camera.viewMatrix[2], 0.0);
    EXPECT_EQ(view.lastSceneCentre.cz, 0.0);
}

// The names the program reads are the records' fields, not copies of them.
TEST_F(StateRecords, TheNamesAreTheRecordsFields) {
    EXPECT_EQ(&F1Z, &Model.f1Z);
    EXPECT_EQ(&F1ToF2, &Model.f1ToF2);
    EXPECT_EQ(&Surfaces[5], &Model.surfaces[5]);
    EXPECT_EQ(&FieldBundlesPattern3[4], &Model.fieldBundlesPattern3[4]);
    EXPECT_EQ(&Trace, &Model.trace);
    EXPECT_EQ(&SelectedDesign, &Model.selectedDesign);
    EXPECT_EQ(&View, &View3D.camera);
    EXPECT_EQ(&LastRaySegment, &View3D.flags.lastRaySegment);
    EXPECT_EQ(&LastSceneCentre, &View3D.lastSceneCentre);
    EXPECT_EQ(&observationPlaneZ[2], &SpotView.observationPlaneZ[2]);
}

// F2SceneZ is F2 in the frame the model is in: before centring the design's F2
// itself, after it F2 less the centre's shift, so that adding the shift back
// gives the design's F2 again. F2 of the built-in design is 0.9 + 0.2, one unit
// in the last place above 1.1; long-relay's F2 is 1.2.
struct FrameCase {
    const char* design;
    int pattern;
    double f2Z;
};

TEST_F(StateRecords, F2SceneZIsF2InTheModelsFrame) {
    const FrameCase cases[] = {
        {"builtin.toml", 2, 1.1000000000000001},
        {"builtin.toml", 1, 1.1000000000000001},
        {"builtin.toml", 0, 1.1000000000000001},
        {"long-relay.toml", 2, 1.2},
        {"long-relay.toml", 3, 1.2},
        {"wide-field.toml", 2, 1.1000000000000001},
        {"fast-focus.toml", 2, 1.1000000000000001},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.design) + " pattern " + std::to_string(c.pattern));
        ResetModelState();
        SelectedDesign = ReadDesign(c.design);
        BuildModel(StartupOptions{c.pattern, false});
        EXPECT_TRUE(SameBits(F2SceneZ(), c.f2Z));
        EXPECT_EQ(F2SceneZ(), Surfaces[5].vertex.z);
        FitScene();
        EXPECT_TRUE(SameBits(F2SceneZ() + LastSceneCentre.cz, c.f2Z));
        // Surface 5 is not moved by the centring: it stays at F2's model z.
        EXPECT_TRUE(SameBits(Surfaces[5].vertex.z, c.f2Z));
    }
}

}  // namespace
