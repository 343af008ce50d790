// The viewer's own saves under the writers' one policy, in the real program:
// Save Picture and Save Design As refuse a symbolic link, a FIFO and a device
// node at the chosen name with a message box and leave them (and the file a
// link points to) as they were; without HOME, Save Picture proposes the
// current folder, not the file system's root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/gui/viewer_session.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t TypeOf(const std::string& path) {
    struct stat s {};
    return lstat(path.c_str(), &s) == 0 ? (s.st_mode & S_IFMT) : 0;
}

// Opens the save dialog with `open`, types `path`, says yes to replacing
// what is there, and waits for the message box titled `box` (more windows of
// that name than before), then closes it.
void SaveIsRefused(unsigned long window, const std::function<bool()>& open, const char* title,
                   const std::string& path, const char* box, const std::string& shot) {
    const size_t before = FindWindows(box).size();
    Focus(window);
    ASSERT_TRUE(open()) << "the menu did not open";
    const unsigned long dialog = WaitForWindow(title, 20);
    ASSERT_NE(dialog, 0u) << "no \"" << title << "\" dialog";
    ASSERT_TRUE(WaitForFocus(dialog));
    TypeText(path);
    PressKeys("Return");
    // Something is at the name, so the dialog first asks to replace it: yes.
    auto boxShown = [&] { return FindWindows(box).size() > before; };
    ASSERT_TRUE(WaitUntil([&] { return boxShown() || FindWindows(title).size() > 1; }, 20,
                          "the question whether to replace the file"));
    if (!boxShown()) PressKeys("alt+y");
    ASSERT_TRUE(WaitUntil(boxShown, 20, std::string("the \"") + box + "\" message box"));
    TakeScreenshot(ShotDirectory() + "/" + shot + ".png");
    PressKeys("Return");
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(box).size() == before; }, 20, "the message box closed"));
}

class FileSavingGui : public ViewerInTemporaryHome {};

TEST_F(FileSavingGui, SavesRefuseLinksFifosAndDevicesAndLeaveThemAlone) {
    const std::string real = home + "/real.txt";
    std::ofstream(real) << "kept\n";
    ASSERT_EQ(symlink(real.c_str(), (home + "/link.png").c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), (home + "/link.toml").c_str()), 0);
    ASSERT_EQ(mkfifo((home + "/pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((home + "/pipe.toml").c_str(), 0644), 0);
    const bool devices = mknod((home + "/null.toml").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long main = run.mainWindow;
    auto savePicture = [] {
        PressKeys("ctrl+s");
        return true;
    };
    auto saveDesign = [main] { return ChooseMenu(main, kFileMenu, kSaveDesignAsItem); };
    struct Case {
        const char* name;
        bool design;
        mode_t type;
    };
    std::vector<Case> cases = {{"link.png", false, S_IFLNK},
                               {"pipe.png", false, S_IFIFO},
                               {"link.toml", true, S_IFLNK},
                               {"pipe.toml", true, S_IFIFO}};
    if (devices) cases.push_back({"null.toml", true, S_IFCHR});
    for (const Case& c : cases) {
        const std::string path = home + "/" + c.name;
        if (c.design) {
            SaveIsRefused(main, saveDesign, "Save Design As", path, "Cannot Save Design",
                          std::string("refused_") + c.name);
        } else {
            SaveIsRefused(main, savePicture, "Save Picture", path, "Catoptrix",
                          std::string("refused_") + c.name);
        }
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        EXPECT_EQ(TypeOf(path), c.type) << c.name << " was replaced";
        EXPECT_EQ(Contents(real), "kept\n") << c.name << " wrote through the link";
    }
    // A regular file is still saved over, whole.
    SaveThroughDialog(main, "ctrl+s", "Save Picture", home + "/fine.png");
    ASSERT_FALSE(HasFatalFailure());
    Image saved;
    EXPECT_TRUE(ReadImageFile(home + "/fine.png", &saved));
}

// A design saved over a private file stays private: its mode is the old file's.
TEST_F(FileSavingGui, SaveDesignAsOverAFileKeepsItsMode) {
    const std::string path = home + "/private.toml";
    std::ofstream(path) << "old\n";
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kSaveDesignAsItem));
    const unsigned long dialog = WaitForWindow("Save Design As", 20);
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(WaitForFocus(dialog));
    TypeText(path);
    PressKeys("Return");
    ASSERT_TRUE(WaitUntil([&] { return FindWindows("Save Design As").size() > 1; }, 20,
                          "the question whether to replace the file"));
    PressKeys("alt+y");
    ASSERT_TRUE(WaitUntil([&] { return Contents(path).find("[foci]") != std::string::npos; }, 20,
                          "the design in the file"));
    struct stat s {};
    ASSERT_EQ(stat(path.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0600u);
}

// A second Save Picture starts in the folder of the first, not in Pictures:
// a bare name typed there lands beside the first picture.
TEST_F(FileSavingGui, SavePictureRemembersTheLastFolder) {
    const std::string folder = home + "/elsewhere";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home + "/Pictures").c_str(), 0755), 0);
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    SaveThroughDialog(run.mainWindow, "ctrl+s", "Save Picture", folder + "/first.png");
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    PressKeys("ctrl+s");
    const unsigned long dialog = WaitForWindow("Save Picture", 20);
    ASSERT_NE(dialog, 0u) << "no second Save Picture dialog";
    ASSERT_TRUE(WaitForFocus(dialog));
    DrawnWindow(dialog, "save_picture_second");
    TypeText("second.png");
    PressKeys("Return");
    EXPECT_TRUE(FileAppears(folder + "/second.png", 20));
}

// Save Design As and the picture dialogs share the last folder: the first
// Save Design As starts at the design's own file, a picture saved next starts
// where that design went, and a design saved after a picture elsewhere goes
// beside the picture. Each name is typed bare, so only the dialog's starting
// folder decides where it lands.
TEST_F(FileSavingGui, SaveDesignAsSharesTheLastFolderWithThePictureDialogs) {
    const std::string designs = home + "/designs", pictures = home + "/pictures";
    ASSERT_EQ(mkdir(designs.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
    const std::string design = designs + "/relay.toml";
    std::ofstream(design) << Contents(CATOPTRIX_DESIGNS_DIR "/long-relay.toml");
    StartViewer(&run, true, nullptr, "1280x1024", {"--design", design});
    ASSERT_FALSE(HasFatalFailure());
    auto saveDesignAs = [&] { return ChooseMenu(run.mainWindow, kFileMenu, kSaveDesignAsItem); };
    auto savePicture = [&] {
        PressKeys("ctrl+s");
        return true;
    };
    struct Step {
        std::function<bool()> open;
        const char* title;
        std::string typed;  // a bare name, or a whole path
        std::string landsAt;
    };
    const Step steps[] = {
        {saveDesignAs, "Save Design As", "first.toml", designs + "/first.toml"},
        {savePicture, "Save Picture", "view.png", designs + "/view.png"},
        {savePicture, "Save Picture", pictures + "/elsewhere.png", pictures + "/elsewhere.png"},
        {saveDesignAs, "Save Design As", "second.toml", pictures + "/second.toml"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.landsAt);
        Focus(run.mainWindow);
        ASSERT_TRUE(step.open()) << "the menu did not open";
        const unsigned long dialog = WaitForWindow(step.title, 20);
        ASSERT_NE(dialog, 0u) << "no \"" << step.title << "\" dialog";
        ASSERT_TRUE(WaitForFocus(dialog));
        TypeText(step.typed);
        PressKeys("Return");
        ASSERT_TRUE(FileAppears(step.landsAt, 20));
        ASSERT_TRUE(WaitForNoWindow(step.title));
    }
    EXPECT_NE(Contents(pictures + "/second.toml").find("[foci]"), std::string::npos);
}

// Print to File (PDF), the choice without a printer, at a name that is a link:
// refused like a save, and the file the link points to is left alone.
TEST_F(FileSavingGui, PrintToFileRefusesALinkAtTheName) {
    const std::string real = home + "/real.pdf";
    std::ofstream(real) << "kept\n";
    ASSERT_EQ(symlink(real.c_str(), (home + "/Catoptrix.pdf").c_str()), 0);
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = FindWindows("Catoptrix").size();
    AcceptPrintDialog(run.mainWindow);
    ASSERT_FALSE(HasFatalFailure());
    // The print dialog may ask whether to replace the file first.
    auto boxShown = [&] { return FindWindows("Catoptrix").size() > before; };
    ASSERT_TRUE(WaitUntil([&] { return boxShown() || FindWindows("Print").size() > 1; }, 30,
                          "the message box or the question whether to replace"));
    if (!boxShown()) PressKeys("alt+y");
    ASSERT_TRUE(WaitUntil(boxShown, 30, "the message box"));
    TakeScreenshot(ShotDirectory() + "/refused_print_link.png");
    PressKeys("Return");
    EXPECT_EQ(TypeOf(home + "/Catoptrix.pdf"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(Contents(real), "kept\n");
}

// HOME unset and the viewer started in a folder of the test's: a bare name
// typed into the Save Picture dialog lands there.
TEST_F(FileSavingGui, WithoutHomeSavePictureProposesTheCurrentFolder) {
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    char previousFolder[4096];
    ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
    ASSERT_EQ(chdir(home.c_str()), 0);
    unsetenv("HOME");
    StartViewer(&run, true);
    setenv("HOME", previousHome.c_str(), 1);
    ASSERT_EQ(chdir(previousFolder), 0);
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = "catoptrix-no-home-" + std::to_string(getpid()) + ".png";
    Focus(run.mainWindow);
    PressKeys("ctrl+s");
    const unsigned long dialog = WaitForWindow("Save Picture", 20);
    ASSERT_NE(dialog, 0u);
    DrawnWindow(dialog, "save_picture_without_home");
    ASSERT_TRUE(WaitForFocus(dialog));
    TypeText(name);
    PressKeys("Return");
    const bool landed = static_cast<bool>(FileAppears(home + "/" + name, 20));
    unlink(("/" + name).c_str());  // where it went before: the root
    EXPECT_TRUE(landed) << "not saved in the viewer's current folder";
    EXPECT_TRUE(WaitForNoWindow("Save Picture"));
}

}  // namespace
