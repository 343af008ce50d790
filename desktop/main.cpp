// The viewer's executable: reads its options, starts the model build, opens
// the desktop platform and the tone player, and runs the program. Without a
// display there is nothing to show and without OpenGL nothing can be drawn, so
// it says so and fails; so does a design that cannot be shown.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/design_session.h"
#include "app/early_model.h"
#include "app/startup_timeline.h"
#include "app/win_main.h"
#include "desktop/design_dialog.h"
#include "desktop/desktop_install.h"
#include "desktop/window_icon.h"
#include "files/gallery_folder.h"
#include "files/printable_text.h"
#include "platform/platform.h"
#include "platform/tone_player.h"

namespace {

// What is missing and how to get it: the viewer draws through Mesa's OpenGL
// libraries, and the usual causes are a driver package that is not installed
// or an environment variable that points the loader elsewhere.
std::string NoOpenGLText(const std::string& reason) {
    return "Catoptrix cannot draw: OpenGL is not available (" + reason +
           ").\n\n"
           "The viewer draws with the Mesa OpenGL libraries. On Debian or Ubuntu install them "
           "with\n\n    sudo apt-get install libgl1-mesa-dri libglx-mesa0\n\n"
           "and check that LIBGL_DRIVERS_PATH, GALLIUM_DRIVER and QT_XCB_GL_INTEGRATION, "
           "if set, name a driver that exists.";
}

}  // namespace

int main(int argc, char** argv) {
    MarkStartupStep(StartupStep::Main);
    StartStartupTimeline();
    CLI::App options{"Catoptrix: the four-mirror telescope viewer", "catoptrix"};
    std::string designPath, designArgument;
    CLI::Option* designOption =
        options.add_option("--design", designPath, "Show the telescope of this design file")
            ->type_name("FILE");
    // A file manager or the desktop entry passes the file alone.
    options.add_option("FILE", designArgument, "The same as --design FILE")
        ->type_name("FILE")
        ->excludes(designOption);
    options.set_version_flag("--version", std::string("catoptrix ") + CATOPTRIX_VERSION);
    options.footer(
        "\nExamples:\n"
        "  catoptrix                      the built-in design\n"
        "  catoptrix --design mine.toml   a design of your own\n"
        "  catoptrix mine.toml            the same\n"
        "Without a display, catoptrix-report --png DIR draws the same pictures into files.");
    CLI11_PARSE(options, argc, argv);
    if (!designArgument.empty()) designPath = designArgument;

    const char* error = nullptr;
    if (!ReadModelBuildPlan(std::getenv("CATOPTRIX_THREADS"), std::getenv("CATOPTRIX_MODEL_START"),
                            ModelBuild, &error)) {
        std::fprintf(stderr, "catoptrix: %s\n", error);
        return 2;
    }
    // A design given on the command line is checked, mirrors and all, before
    // anything is shown: the model built next is then that design's.
    if (!designPath.empty()) {
        std::vector<std::string> warnings;
        const std::vector<std::string> messages = SelectStartUpDesign(designPath, &warnings);
        for (const std::string& m : messages)
            std::fprintf(stderr, "catoptrix: %s\n", PrintableText(m).c_str());
        if (!messages.empty()) return 2;
        for (const std::string& w : warnings) {
            std::fprintf(stderr, "catoptrix: %s\n",
                         PrintableText(designPath + ": warning: " + w).c_str());
        }
    }
    // The model needs nothing of the platform: it is built while Qt, the
    // window and the GL driver load, and the main window's creation waits for it.
    StartModelBuildEarly(kStartUpBundlePattern);
    if (!StartPlatform()) {
        AbandonEarlyModelBuild();
        std::fprintf(stderr, "catoptrix: cannot open the viewer window: %s\n", PlatformError());
        return 1;
    }
    if (!CheckOpenGL()) {
        AbandonEarlyModelBuild();
        const std::string reason = PlatformError();
        std::fprintf(stderr,
                     "catoptrix: cannot draw: OpenGL is not available (%s); install Mesa's "
                     "OpenGL drivers (libgl1-mesa-dri, libglx-mesa0)\n",
                     reason.c_str());
        MessageBox(nullptr, NoOpenGLText(reason), "Error", MessageBoxOk);
        return 1;
    }
    SetDesignDialogOpener(ShowDesignDialog);
    // Until a design file is opened, File > Open Design starts in the gallery.
    SetFirstOpenFolder(GalleryFolder());
    InstallQtDesktopServices();
    InstallWindowIcon();
    // The self-checks of the start-up tracing sound their tones from here on.
    MarkStartupStep(StartupStep::Platform);
    StartTonePlayer();
    const int exitCode = WinMain();
    AbandonEarlyModelBuild();  // the window failed before it asked for the model
    StopTonePlayer();
    return exitCode;
}
