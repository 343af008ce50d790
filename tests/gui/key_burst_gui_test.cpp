// Input that never lags, in the real viewer: 200 keys that turn, pan and zoom
// the view, delivered at once, end in the same picture as the same keys
// typed one by one, and the picture after the last key is watched for
// straight from the X server to say how long after that key it appeared.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/gui/viewer_session.h"
#include "xharness/x_grab.h"

namespace {

// 200 xdotool key names: turns about all three axes, pans and zooms.
std::string TwoHundredKeys() {
    const char* cycle[] = {"x", "Right", "y", "m", "z", "Up", "shift+m", "shift+x"};
    std::string keys;
    for (int i = 0; i < 200; ++i) keys += std::string(cycle[i % 8]) + " ";
    return keys;
}

Image PictureAfterKeys(ViewerRun* run, int delayMs, double* lastPictureMs) {
    StartViewer(run, false);
    if (::testing::Test::HasFatalFailure()) return {};
    const ScreenRect view = DrawingArea(run->mainWindow);
    Focus(run->mainWindow);
    const Image start = StillPicture(view);
    const auto firstKey = std::chrono::steady_clock::now();
    Xdotool("key --delay " + std::to_string(delayMs) + " " + TwoHundredKeys());
    const auto lastKey = std::chrono::steady_clock::now();
    std::printf("200 keys with %d ms between them sent in %.1f ms\n", delayMs,
                std::chrono::duration<double, std::milli>(lastKey - firstKey).count());
    // The screen read every millisecond for a while after the last key: the
    // final picture is the one it settles on, first seen at `settled`.
    std::vector<std::pair<double, size_t>> seen;  // ms after the last key, picture hash
    for (double ms = 0; lastPictureMs && ms < 2500;) {
        const Image now = GrabScreenRect(view);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lastKey)
                 .count();
        seen.emplace_back(ms,
                          std::hash<std::string>()(std::string(now.rgb.begin(), now.rgb.end())));
    }
    const Image final =
        StillPicture(view, delayMs == 0 ? "key_burst_at_once" : "key_burst_one_by_one");
    EXPECT_GT(CountDifferentPixels(final, start), 1000) << "the keys moved the view";
    if (lastPictureMs) {
        EXPECT_EQ(GrabScreenRect(view).width, view.width) << "the screen reads";
    }
    if (lastPictureMs && !seen.empty()) {
        size_t settled = seen.size() - 1;
        while (settled > 0 && seen[settled - 1].second == seen.back().second) --settled;
        *lastPictureMs = seen[settled].first;
    }
    StopViewer(run);
    return final;
}

TEST(KeyBurstGui, TwoHundredKeysAtOnceEndInThePictureOfTheKeysOneByOne) {
    ViewerRun oneByOneRun, burstRun;
    const Image oneByOne = PictureAfterKeys(&oneByOneRun, 40, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    double lastPictureMs = -1;
    const Image burst = PictureAfterKeys(&burstRun, 0, &lastPictureMs);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CountDifferentPixels(burst, oneByOne), 0);
    // How long after the burst's last key its picture was on the screen. This
    // is a figure to read, not a pass mark: it depends on the machine.
    std::printf("burst of 200 keys: final picture on screen %.1f ms after the last key\n",
                lastPictureMs);
    RecordProperty("lastPictureMs", std::to_string(lastPictureMs));
}

}  // namespace
