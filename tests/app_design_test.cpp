// Designs in the viewer, on the headless platform: File > "Open Design…"
// rebuilds the model, the scene and the open spot windows; a bad file or a
// design that fails its checks gets one message box and leaves the model and
// the picture exactly as they were; "Save Design As…" writes a file that
// reads back; the title names the file and marks unsaved changes; and going
// back to the built-in design gives back the start-up model bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/design_session.h"
#include "app/desktop_services.h"
#include "model/model_state.h"
#include "model/records.h"
#include "pipeline/model_build.h"
#include "platform/headless.h"
#include "platform/tone.h"
#include "spot/spot_view.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"

namespace {

namespace fs = std::filesystem;

// Every figure of the model that a picture is drawn from: the surfaces, the
// fan and every ray of every bundle, after the scene centring.
std::vector<double> ModelFigures() {
    // The list has a fixed order but no fixed length: a surface adds five figures plus one per
    // triangle, and a ray adds its status plus three figures per stage if it was traced.
    std::vector<double> f;
    for (const SurfaceRecord& s : Surfaces) {
        f.insert(f.end(), {s.vertex.z, s.semiAperture, s.rimZ, s.innerRadius, s.innerZ});
        for (int t = 0; t < s.triangleCount; ++t) f.push_back(s.triangles[t].v[2].z);
    }
    auto addTable = [&f](const RayTable& table) {
        for (int r = 0; r < table.count; ++r) {
            for (int j = 0; j < table.used; ++j) {
                const RayRecord& ray = table.rings[r][j];
                f.push_back(ray.status);
                // A lost ray counts by its status alone, since its stages from the mirror where it
                // was lost onwards hold NaN and are not figures of the picture.
                if (ray.status == 0) continue;
                for (const Stage& s : ray.stages) {
                    f.insert(f.end(), {s.position.x, s.position.y, s.position.z});
                }
            }
        }
    };
    addTable(DisplayBundlePattern2);
    for (const RayTable& t : FieldBundlesPattern2) addTable(t);
    // AiryRadiusF2 has to stay the last figure, because a test below reads the start-up value back
    // with startUp->back().
    f.insert(f.end(), {F1Z, F1ToF2, PathToF1, RelayPath, ExitAperture, F1NominalZ, F2NominalZ,
                       AiryRadiusF2});
    return f;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // The sizes are compared first, so memcmp stays within both arrays. Comparing bytes is
    // stricter than ==: 0.0 and -0.0 differ, and a change in the last place of one coordinate is
    // enough to fail.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::string Designs(const std::string& name) { return CATOPTRIX_DESIGNS_DIR "/" + name; }

class DesignViewerTest : public MainWindowFixture {
  protected:
    static void SetUpTestSuite() {
        EnsureMainWindow();
        SendCommand(MainWindow, IDM_F2SPOT);
        PumpMessages();
        startUp = new std::vector<double>(ModelFigures());
        startUpState = new std::vector<unsigned char>(ModelStateBytes());
        startUpTones = RecordedTones();
        startPicture = new WindowPixels(MainPicture());
        startTitle = GetWindowTitle(MainWindow);
    }
    static void TearDownTestSuite() {
        delete startUp;
        delete startUpState;
        delete startPicture;
    }

    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal. The string member then keeps its own copy of the path after the
        // array is gone.
        char pattern[] = "/tmp/catoptrix-viewer-XXXXXX";
        dir = mkdtemp(pattern);
        // Messages left by the previous test are handled before the record is cleared, so a box
        // they raise is not counted against this test.
        PumpMessages();
        ClearRecordedMessageBoxes();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A design whose file lies in the test's folder, so that a save which
    // takes the suggested name writes there and never into the gallery.
    void OpenACopyOfTheBuiltinDesign() {
        const std::string copy = dir + "/start.toml";
        fs::copy_file(Designs("builtin.toml"), copy);
        Open(copy);
    }

    // The path must be queued before the command is sent, because the command is what asks for a
    // file. Pumping afterwards lets messages queued by the rebuild take effect before the caller
    // looks at the model or the picture.
    void Open(const std::string& path) {
        QueueChosenFile(path);
        SendCommand(MainWindow, IDM_OPEN_DESIGN);
        PumpMessages();
    }

    static std::vector<double>* startUp;
    static std::vector<unsigned char>* startUpState;  // trace log included
    static std::vector<ToneEvent> startUpTones;
    static WindowPixels* startPicture;
    static std::string startTitle;
    std::string dir;
};
std::vector<double>* DesignViewerTest::startUp = nullptr;
std::vector<unsigned char>* DesignViewerTest::startUpState = nullptr;
std::vector<ToneEvent> DesignViewerTest::startUpTones;
WindowPixels* DesignViewerTest::startPicture = nullptr;
std::string DesignViewerTest::startTitle;

TEST_F(DesignViewerTest, BadFilesAndFailingDesignsLeaveTheModelAndThePictureAsTheyWere) {
    // Starting from a design other than the built-in one means that a failed open which fell back
    // to the start-up model would also be caught.
    Open(Designs("fast-focus.toml"));
    const std::vector<double> before = ModelFigures();
    const WindowPixels picture = MainPicture();
    const std::string title = GetWindowTitle(MainWindow);

    struct Bad {
        const char* what;
        std::string text;  // empty: no such file
        const char* message;
    };
    // The cases fail at successively later points: opening, parsing, key lookup, the checks before
    // generation and those after it. Each message is a fragment searched for in the box text;
    // "bad.toml:1:" depends on the file name used in the loop.
    const Bad cases[] = {
        {"missing file", "", "cannot open: No such file or directory"},
        {"syntax error", "[foci\n", "bad.toml:1:"},
        {"unknown key", "[lenses]\n", "unknown key 'lenses'"},
        {"fails before generation",
         "[foci]\nf1_z = 0.9\nf1_to_f2 = 0.2\n[mirrors]\nsecondary_z = 0.6\ntertiary_z = 1.228\n"
         "quaternary_z = 1.068\n[aperture]\nentrance_radius = 0.2\nexit_aperture = 0.18\n"
         "[field]\nangles_arcmin = [0, 0.5, 1, 1.5, 2]\n",
         "the design fails its checks:\nmirrors.secondary_z = 0.6 must lie before the primary's"},
        {"fails after generation",
         "[foci]\nf1_z = 0.9\nf1_to_f2 = 0.2\n[mirrors]\nsecondary_z = 0.3520547945205481\n"
         "tertiary_z = 1.228\nquaternary_z = 1.0999\n[aperture]\n"
         "entrance_radius = 0.20833333333333334\nexit_aperture = 0.18\n"
         "[field]\nangles_arcmin = [0, 0.5, 1, 1.5, 2]\n",
         "the sine condition at F2 does not hold"},
    };
    for (const Bad& c : cases) {
        const std::string path = dir + "/bad.toml";
        // Removing a file that does not exist is no error. It keeps a case without text from
        // finding the file of the case before it, wherever it stands in the list.
        fs::remove(path);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Open reads it.
        if (!c.text.empty()) std::ofstream(path) << c.text;
        ClearRecordedMessageBoxes();
        Open(path);
        const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
        // This is an ASSERT because boxes[0] is read next; a wrong count ends the whole test, not
        // just this case.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].caption, "Cannot Open Design") << c.what;
        EXPECT_NE(boxes[0].text.find(c.message), std::string::npos)
            << c.what << ": got \"" << boxes[0].text << "\"";
        // Nothing is reset between cases, so damage done by one case also shows up in those after
        // it.
        EXPECT_TRUE(SameBits(ModelFigures(), before)) << c.what;
        EXPECT_TRUE(SamePicture(MainPicture(), picture)) << c.what;
        EXPECT_EQ(GetWindowTitle(MainWindow), title) << c.what;
    }
}

TEST_F(DesignViewerTest, AnOpenedDesignRebuildsEverythingAndTheBuiltinOneGivesBackTheStartUpModel) {
    EXPECT_EQ(startTitle, "Catoptrix");

    Open(Designs("long-relay.toml"));
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(GetWindowTitle(MainWindow), "Catoptrix - long-relay.toml");
    EXPECT_FALSE(SameBits(ModelFigures(), *startUp));
    EXPECT_FALSE(SamePicture(MainPicture(), *startPicture));

    Open(Designs("fast-focus.toml"));
    // The open F2 spot window took the faster cone's smaller Airy disc.
    EXPECT_EQ(ExitAperture, 0.25);
    const double builtinAiryF2 = startUp->back();
    // With r proportional to 1 / tan(asin(NA)) = cos / sin, going from NA 0.18 to 0.25 gives 0.72
    // x 0.96825 / 0.98367, about 0.709. The constants 0.0625 and 0.0324 are the squares of the two
    // apertures.
    EXPECT_NEAR(AiryRadiusF2 / builtinAiryF2,
                0.18 / 0.25 * std::sqrt(1 - 0.0625) / std::sqrt(1 - 0.0324), 1e-12)
        << "the Airy radius scales as cos/sin of the marginal ray's angle";

    Open(Designs("builtin.toml"));
    EXPECT_EQ(GetWindowTitle(MainWindow), "Catoptrix - builtin.toml");
    // Two other designs were shown in between, so a figure or shift carried over from either would
    // break the bitwise match.
    EXPECT_TRUE(SameBits(ModelFigures(), *startUp));
    EXPECT_TRUE(SamePicture(MainPicture(), *startPicture));
}

TEST_F(DesignViewerTest, ChangesMarkTheTitleUntilTheyAreSaved) {
    Open(Designs("builtin.toml"));
    TelescopeDesign changed = ShownDesign().design;
    changed.exitAperture = 0.2;
    EXPECT_TRUE(ShowDesign(changed).empty());
    EXPECT_EQ(GetWindowTitle(MainWindow), "Catoptrix - builtin.toml (unsaved changes)");
    EXPECT_EQ(ExitAperture, 0.2);

    // A design that fails keeps what is on screen, and its changes too.
    TelescopeDesign broken = changed;
    broken.entranceRadius = -1;
    EXPECT_FALSE(ShowDesign(broken).empty());
    EXPECT_EQ(ExitAperture, 0.2);
    EXPECT_TRUE(SameDesign(ShownDesign().design, changed));

    const std::string path = dir + "/mine.toml";
    QueueChosenFile(path);
    SendCommand(MainWindow, IDM_SAVE_DESIGN_AS);
    PumpMessages();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(GetWindowTitle(MainWindow), "Catoptrix - mine.toml");
    DesignFile back;
    std::string error;
    ASSERT_TRUE(ReadDesignFile(path, back, error)) << error;
    EXPECT_TRUE(SameDesign(back.design, changed));
    EXPECT_EQ(back.name, "Built-in design");

    // A save that fails says so and changes nothing.
    QueueChosenFile(dir + "/no/such/folder/x.toml");
    SendCommand(MainWindow, IDM_SAVE_DESIGN_AS);
    PumpMessages();
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_NE(RecordedMessageBoxes()[0].text.find("no such folder"), std::string::npos);
    EXPECT_EQ(GetWindowTitle(MainWindow), "Catoptrix - mine.toml");

    // A cancelled chooser does nothing at all.
    QueueChosenFile("");
    SendCommand(MainWindow, IDM_OPEN_DESIGN);
    PumpMessages();
    EXPECT_TRUE(RecordedMessageBoxes().size() == 1u);
    EXPECT_EQ(ExitAperture, 0.2);
}

TEST_F(DesignViewerTest, ABurstOfRequestedChangesRebuildsOnceWithTheLast) {
    Open(Designs("builtin.toml"));
    TelescopeDesign d = ShownDesign().design;
    for (const double a : {0.19, 0.2, 0.21}) {
        d.exitAperture = a;
        RequestDesign(d);
    }
    int requests = 0;
    // The queue is taken by hand instead of with PumpMessages so that the requests can be counted
    // as they are dispatched. Messages queued during the dispatch are not part of this batch.
    for (const WindowMessage& m : TakeQueuedMessages()) {
        if (m.message == MsgCommand && LowWord(m.wParam) == IDM_DESIGN_REQUESTED) ++requests;
        DispatchMessage(m);
    }
    // Three calls with 0.19, 0.2 and 0.21 leave one queued request, and handling it shows the last
    // value, so the design is looked up when the message is handled, not fixed by the first call.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ExitAperture, 0.21);
}

// A change from the dialog that fails leaves an earlier design on screen:
// Save Design As says so and writes nothing until a change passes again,
// then writes that one.
// What names the design on screen in the report, the figures and the About
// box follows the file it was opened from or saved to, and its changes.
TEST_F(DesignViewerTest, TheDesignsLabelNamesItsFileAndItsUnsavedChanges) {
    const std::string relay = dir + "/relay.toml";
    fs::copy_file(Designs("long-relay.toml"), relay);
    Open(relay);
    EXPECT_EQ(DesignCaption(ShownDesignLabel()), "Longer relay (" + relay + ")");
    TelescopeDesign changed = ShownDesign().design;
    changed.quaternaryZ = 1.178;
    ASSERT_TRUE(ShowDesign(changed).empty());
    EXPECT_EQ(DesignCaption(ShownDesignLabel()), "Longer relay (" + relay + ", unsaved changes)");
    const std::string saved = dir + "/relay-1178.toml";
    QueueChosenFile(saved);
    SendCommand(MainWindow, IDM_SAVE_DESIGN_AS);
    PumpMessages();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(DesignCaption(ShownDesignLabel()), "Longer relay (" + saved + ")");
    OpenACopyOfTheBuiltinDesign();
    EXPECT_EQ(DesignCaption(ShownDesignLabel()), "Built-in design (" + dir + "/start.toml)");
}

TEST_F(DesignViewerTest, SaveRefusesWhileTheLastRequestedChangeFails) {
    OpenACopyOfTheBuiltinDesign();
    TelescopeDesign broken = ShownDesign().design;
    broken.entranceRadius = -1;
    RequestDesign(broken);
    PumpMessages();
    ClearRecordedMessageBoxes();
    const std::string path = dir + "/refused.toml";
    QueueChosenFile(path);
    SendCommand(MainWindow, IDM_SAVE_DESIGN_AS);
    PumpMessages();
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Cannot Save Design");
    EXPECT_FALSE(fs::exists(path));

    TelescopeDesign mended = broken;
    mended.entranceRadius = 0.2;
    RequestDesign(mended);  // still queued when Save is chosen
    ClearRecordedMessageBoxes();
    // The refused save asked for no file: the one queued for it is taken now.
    SendCommand(MainWindow, IDM_SAVE_DESIGN_AS);
    PumpMessages();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    DesignFile back;
    std::string error;
    ASSERT_TRUE(ReadDesignFile(path, back, error)) << error;
    EXPECT_EQ(back.design.entranceRadius, 0.2);
}

// Before a changed design is thrown away the desktop is asked; going on
// after "Save" needs the save to have happened (a cancelled file chooser
// keeps the design), and an unchanged design goes on without a question.
UnsavedChangesChoice answer = UnsavedChangesChoice::Cancel;
int questions = 0;
UnsavedChangesChoice Answer() {
    ++questions;
    return answer;
}

TEST_F(DesignViewerTest, ThrowingAwayAChangedDesignAsksAndGoesOnOnlyWhenAllowed) {
    // Opened before the question is installed: whatever an earlier test left
    // changed is thrown away without one, so that this test starts unchanged
    // in any order.
    OpenACopyOfTheBuiltinDesign();
    DesktopServices services;
    services.askAboutUnsavedChanges = Answer;
    InstallDesktopServices(services);
    // The question goes with the test, however it ends: left installed, its
    // last answer (Save) would save a later test's design over its file,
    // a gallery design among them.
    struct Uninstall {
        ~Uninstall() { InstallDesktopServices(DesktopServices{}); }
    } uninstall;
    questions = 0;
    EXPECT_TRUE(MayDiscardDesign(MainWindow));
    EXPECT_EQ(questions, 0) << "asked with nothing to lose";

    TelescopeDesign changed = ShownDesign().design;
    changed.exitAperture = 0.2;
    ASSERT_TRUE(ShowDesign(changed).empty());
    const struct {
        UnsavedChangesChoice answer;
        const char* chosenFile;  // for Save; "" cancels the chooser
        bool goesOn;
    } cases[] = {{UnsavedChangesChoice::Cancel, "", false},
                 {UnsavedChangesChoice::Discard, "", true},
                 {UnsavedChangesChoice::Save, "", false},
                 {UnsavedChangesChoice::Save, "kept.toml", true}};
    for (const auto& c : cases) {
        answer = c.answer;
        questions = 0;
        if (c.answer == UnsavedChangesChoice::Save)
            QueueChosenFile(*c.chosenFile ? dir + "/" + c.chosenFile : "");
        EXPECT_EQ(MayDiscardDesign(MainWindow), c.goesOn) << int(c.answer) << c.chosenFile;
        EXPECT_EQ(questions, 1);
    }
    DesignFile back;
    std::string error;
    ASSERT_TRUE(ReadDesignFile(dir + "/kept.toml", back, error)) << error;
    EXPECT_EQ(back.design.exitAperture, 0.2);
    EXPECT_TRUE(MayDiscardDesign(MainWindow)) << "saved, nothing is left to lose";
}

// Every rebuild starts from the state a build starts from: after every
// gallery design, the built-in one gives back the start-up model byte for
// byte, trace counts and all (a rebuild that kept the trace log of the one
// before counted 1,425,374 traces for the start-up's 712,687).
TEST_F(DesignViewerTest, EveryGalleryDesignAndBackGivesTheStartUpStateTraceLogIncluded) {
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(CATOPTRIX_DESIGNS_DIR))
        if (e.path().extension() == ".toml") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 4u);
    for (const std::string& file : files) {
        DesignFile read;
        std::string error;
        ASSERT_TRUE(ReadDesignFile(file, read, error)) << error;
        EXPECT_TRUE(ShowDesign(read.design).empty()) << file;
        EXPECT_TRUE(ShowDesign(BuiltinDesign()).empty()) << file;
        EXPECT_EQ(FirstModelStateDifference(*startUpState, ModelStateBytes()), "") << file;
    }
    long long traces = 0;
    for (long long calls : Trace.traceRayCalls) traces += calls;
    EXPECT_EQ(traces, 712687);
}

// The start-up sounds its tones; a rebuild the user asked for is silent and
// keeps its tones, each with its field ray, for the Design Report.
TEST_F(DesignViewerTest, ARebuildIsSilentAndKeepsItsTonesForTheReport) {
    ASSERT_EQ(startUpTones.size(), 16u);  // the ring pattern's 16 lost rays
    ClearRecordedTones();
    TelescopeDesign changed = BuiltinDesign();
    changed.exitAperture = 0.19;
    ASSERT_TRUE(ShowDesign(changed).empty());
    ASSERT_TRUE(ShowDesign(BuiltinDesign()).empty());
    EXPECT_TRUE(RecordedTones().empty()) << RecordedTones().size() << " tones sounded";
    const std::vector<AttributedTone>& kept = LastModelBuild().figures.tones;
    ASSERT_EQ(kept.size(), startUpTones.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].tone.frequencyHz, startUpTones[i].frequencyHz) << i;
        EXPECT_EQ(kept[i].tone.durationMs, startUpTones[i].durationMs) << i;
        EXPECT_GE(kept[i].bundle, 0) << i;
    }
}

// The Design Report reports the last build that stands on screen: after a
// design whose mirrors fail, that is the design before it, rebuilt.
TEST_F(DesignViewerTest, AfterARefusedDesignTheLastBuildIsTheOneOnScreen) {
    TelescopeDesign changed = BuiltinDesign();
    changed.exitAperture = 0.2;
    ASSERT_TRUE(ShowDesign(changed).empty());
    TelescopeDesign failing = BuiltinDesign();
    failing.secondaryZ = 0.3520547945205481;
    failing.quaternaryZ = 1.0999;
    failing.hasPathToF1 = failing.hasRelayPath = false;
    const std::vector<std::string> messages = ShowDesign(failing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the sine condition at F2 does not hold"), std::string::npos)
        << "refused after its mirrors were generated: " << messages[0];
    const BuildResult& last = LastModelBuild();
    EXPECT_TRUE(last.ok);
    EXPECT_EQ(last.figures.parameters.ExitAperture, 0.2);
    EXPECT_EQ(ExitAperture, 0.2);
    EXPECT_EQ(last.figures.initialZoomHalfWidth, View.initialZoomHalfWidth);
    ASSERT_TRUE(ShowDesign(BuiltinDesign()).empty());
}

}  // namespace
