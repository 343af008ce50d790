// The viewer as installed, in a real X server: with no design file of the
// user's yet, File > "Open Design…" starts in the gallery installed beside the
// program, so a gallery design's bare name opens it; the window carries the
// program's icon at the sizes a task bar and a window list ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gui/viewer_session.h"

namespace {

std::string WindowName(unsigned long window) {
    std::string name = Xdotool("getwindowname " + std::to_string(window));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

class GalleryGui : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/catoptrix-gallery-gui-XXXXXX";
        prefix = mkdtemp(pattern);
        // The installed layout: bin/ beside share/catoptrix/designs.
        const std::string make = "mkdir -p '" + prefix + "/bin' '" + prefix +
                                 "/share/catoptrix/designs' && cp '" CATOPTRIX_VIEWER "' '" +
                                 prefix + "/bin/' && cp " CATOPTRIX_DESIGNS_DIR "/*.toml '" +
                                 prefix + "/share/catoptrix/designs/'";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    void TearDown() override {
        StopViewer(&run);
        std::system(("rm -rf '" + prefix + "'").c_str());
    }
    ViewerRun run;
    std::string prefix;
};

TEST_F(GalleryGui, OpenDesignStartsInTheInstalledGallery) {
    StartViewerProgram(&run, prefix + "/bin/catoptrix", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(WindowName(run.mainWindow), "Catoptrix");
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kOpenDesignItem));
    const unsigned long chooser = WaitForWindow("Open Design", 20);
    ASSERT_NE(chooser, 0u) << "no file chooser";
    ASSERT_TRUE(WaitForFocus(chooser));
    DrawnWindow(chooser, "gallery_chooser");
    TypeText("wide-field.toml");
    PressKeys("Return");
    EXPECT_TRUE(
        WaitUntil([&] { return WindowName(run.mainWindow) == "Catoptrix - wide-field.toml"; }, 30,
                  "the gallery design's name in the title"));
}

TEST_F(GalleryGui, TheWindowHasTheProgramsIconSet) {
    StartViewerProgram(&run, prefix + "/bin/catoptrix", true);
    ASSERT_FALSE(HasFatalFailure());
    const std::string icons =
        RunCapture("xprop -id " + std::to_string(run.mainWindow) + " -notype _NET_WM_ICON");
    for (const char* size : {"(16 x 16)", "(32 x 32)", "(48 x 48)", "(128 x 128)"})
        EXPECT_NE(icons.find(std::string("Icon ") + size), std::string::npos)
            << size << icons.substr(0, 300);
}

}  // namespace
