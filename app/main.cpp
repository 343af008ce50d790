// The viewer's executable: opens the desktop platform and the tone player,
// and runs the program. Without a display there is nothing to show, so it
// says so and fails.
#include <cstdio>

#include "app/win_main.h"
#include "platform/platform.h"
#include "platform/tone_player.h"

int main() {
    if (!StartPlatform()) {
        std::fprintf(stderr, "catoptrix: cannot open the viewer window: %s\n", PlatformError());
        return 1;
    }
    // The self-checks of the start-up tracing sound their tones from here on.
    StartTonePlayer();
    const int exitCode = WinMain();
    StopTonePlayer();
    return exitCode;
}
