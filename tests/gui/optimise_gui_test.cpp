// The Design dialog's "Optimise…" in the real viewer: the longer relay's
// quaternary set free and searched, the best design put on screen and saved;
// and Stop ending a search that would run for hours, with its best design so
// far. The search runs as the report tool in a temporary folder of the
// viewer's, which the test gives it (TMPDIR) to see the search's files.
#include <dirent.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/gui/viewer_session.h"
#include "tests/scoped_variable.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WindowName(unsigned long window) {
    std::string name = Xdotool("getwindowname " + std::to_string(window));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// `name` in the one search folder under `folder`, or "" while there is none.
std::string SearchFile(const std::string& folder, const std::string& name) {
    std::string found;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string path = folder + "/" + e->d_name + "/" + name;
            if (e->d_name[0] != '.' && access(path.c_str(), R_OK) == 0) found = path;
        }
        closedir(d);
    }
    return found;
}

double QuaternaryOf(const std::string& designText) {
    const std::size_t at = designText.find("\nquaternary_z = ");
    return at == std::string::npos ? 0.0 : std::stod(designText.substr(at + 16));
}

class OptimiseGui : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/catoptrix-optimise-gui-XXXXXX";
        dir = mkdtemp(pattern);
        tmp = std::make_unique<ScopedVariable>("TMPDIR", dir);
        StartViewer(&run, true, nullptr, "1280x1024",
                    {"--design", CATOPTRIX_DESIGNS_DIR "/long-relay.toml"});
    }
    void TearDown() override {
        StopViewer(&run);
        tmp.reset();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Windows > "Design…", then its "Optimise…" (Alt+O).
    unsigned long OpenOptimiseDialog() {
        if (!ChooseMenu(run.mainWindow, kWindowsMenu, kDesignItem)) return 0;
        const unsigned long design = WaitForWindow("Design", 20);
        if (!design) return 0;
        Focus(design);
        PressKeys("alt+o");
        return WaitForWindow("Optimise Design", 20);
    }
    // The dialog opened on the viewer just started, and focused.
    void OpenFocusedDialog() {
        ASSERT_FALSE(HasFatalFailure());
        dialog = OpenOptimiseDialog();
        ASSERT_NE(dialog, 0u) << "no optimise dialog";
        Focus(dialog);
    }
    unsigned long dialog = 0;
    ViewerRun run;
    std::string dir;
    std::unique_ptr<ScopedVariable> tmp;
};

TEST_F(OptimiseGui, TheFreeQuaternaryIsSearchedShownAndSaved) {
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect whole = DrawingArea(run.mainWindow);
    const ScreenRect view = {whole.x + whole.width / 2, whole.y, whole.width / 2, whole.height};
    Focus(run.mainWindow);
    const Image before = StillPicture(view);
    const unsigned long dialog = OpenOptimiseDialog();
    ASSERT_NE(dialog, 0u) << "no optimise dialog";
    DrawnWindow(dialog, "optimise_dialog");
    Focus(dialog);
    // Alt+Q ticks the quaternary (bounds 1.16 to 1.18), Alt+R runs the search.
    PressKeys("alt+q alt+r");
    ASSERT_TRUE(WaitUntil([&] { return !SearchFile(dir, "best.toml").empty(); }, 60,
                          "the search's best design"));
    const std::string best = FileText(SearchFile(dir, "best.toml"));
    EXPECT_NE(best.find("# merit before 0.0628"), std::string::npos) << best;
    EXPECT_NEAR(QuaternaryOf(best), 1.178, 0.001) << best;
    DrawnWindow(dialog, "optimise_dialog_done");
    // The viewer still shows the file's design until it is asked for the best.
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml");
    Focus(dialog);
    PressKeys("alt+b");
    EXPECT_TRUE(WaitUntil(
        [&] {
            return WindowName(run.mainWindow) == "Catoptrix - long-relay.toml (unsaved changes)";
        },
        20, "the best design on screen"));
    EXPECT_GT(CountDifferentPixels(ChangedPicture(before, view, "optimise_best_on_screen"), before),
              100);
    const std::string saved = dir + "/saved.toml";
    ASSERT_NO_FATAL_FAILURE(SaveDesignThroughMenu(run.mainWindow, saved));
    EXPECT_EQ(QuaternaryOf(FileText(saved)), QuaternaryOf(best));
}

TEST_F(OptimiseGui, TheMeritListOffersTheWavefront) {
    ASSERT_NO_FATAL_FAILURE(OpenFocusedDialog());
    // Alt+M and Down: the merit after the RMS spot, the RMS wavefront.
    PressKeys("alt+q alt+m Down");
    DrawnWindow(dialog, "optimise_dialog_wavefront");
    PressKeys("alt+r");
    ASSERT_TRUE(WaitUntil([&] { return !SearchFile(dir, "best.toml").empty(); }, 60,
                          "the search's best design"));
    const std::string search = FileText(SearchFile(dir, "search.toml"));
    EXPECT_NE(search.find("kind = 'rms_wavefront'"), std::string::npos) << search;
    EXPECT_NE(search.find("pupil_samples = 32"), std::string::npos) << search;
    const std::string best = FileText(SearchFile(dir, "best.toml"));
    EXPECT_NE(best.find("# merit: RMS wavefront without tilt over the field at F2"),
              std::string::npos)
        << best;
    EXPECT_NEAR(QuaternaryOf(best), 1.178, 0.001) << best;
}

TEST_F(OptimiseGui, StopEndsASearchWithItsBestSoFar) {
    ASSERT_NO_FATAL_FAILURE(OpenFocusedDialog());
    // A global search first, with room for a hundred thousand builds.
    PressKeys("alt+q alt+g Down alt+v ctrl+a");
    TypeText("100000");
    PressKeys("Tab alt+r");
    ASSERT_TRUE(WaitUntil([&] { return !SearchFile(dir, "search.toml").empty(); }, 20,
                          "the search started"));
    const std::string search = FileText(SearchFile(dir, "search.toml"));
    EXPECT_NE(search.find("global = 'direct'"), std::string::npos) << search;
    EXPECT_NE(search.find("max_evaluations = 100000"), std::string::npos) << search;
    Focus(dialog);
    PressKeys("alt+o");
    ASSERT_TRUE(WaitUntil([&] { return !SearchFile(dir, "best.toml").empty(); }, 30,
                          "the best design so far after Stop"));
    const std::string best = FileText(SearchFile(dir, "best.toml"));
    EXPECT_NE(best.find("(at most 100000), seed 1: cancelled"), std::string::npos) << best;
    DrawnWindow(dialog, "optimise_dialog_stopped");
}

}  // namespace
