// The viewer's executable: starts the model build, opens the desktop platform
// and the tone player, and runs the program. Without a display there is
// nothing to show, so it says so and fails.
#include <cstdio>
#include <cstdlib>

#include "app/early_model.h"
#include "app/startup_timeline.h"
#include "app/win_main.h"
#include "platform/platform.h"
#include "platform/tone_player.h"

int main() {
    MarkStartupStep(StartupStep::Main);
    StartStartupTimeline();
    const char* error = nullptr;
    if (!ReadModelBuildPlan(std::getenv("CATOPTRIX_THREADS"), std::getenv("CATOPTRIX_MODEL_START"),
                            ModelBuild, &error)) {
        std::fprintf(stderr, "catoptrix: %s\n", error);
        return 2;
    }
    // The model needs nothing of the platform: it is built while Qt, the
    // window and the GL driver load, and the main window's creation waits for it.
    StartModelBuildEarly(kStartUpBundlePattern);
    if (!StartPlatform()) {
        AbandonEarlyModelBuild();
        std::fprintf(stderr, "catoptrix: cannot open the viewer window: %s\n", PlatformError());
        return 1;
    }
    // The self-checks of the start-up tracing sound their tones from here on.
    MarkStartupStep(StartupStep::Platform);
    StartTonePlayer();
    const int exitCode = WinMain();
    AbandonEarlyModelBuild();  // the window failed before it asked for the model
    StopTonePlayer();
    return exitCode;
}
