// When the main window draws: an isolated key draws at once; a burst of input
// already queued draws once, after the last message, and ends in the picture
// that the same keys handled one by one give; queued redraw requests draw
// once; a burst of wheel notches, whole or in parts, draws once in the
// picture of the notches one by one; opening a spot window draws the main
// window once at most.
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/main_context.h"
#include "platform/headless.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

int draws = 0;
void CountingSwap() {
    ++draws;
    SwapMainBuffers();
}

struct Input {
    unsigned message, code;
};

// 200 inputs that turn, pan and zoom the view (and a few without a binding).
std::vector<Input> Burst(unsigned last) {
    const Input cycle[] = {{MsgChar, 'X'}, {MsgKeyDown, KeyRight}, {MsgChar, 'y'}, {MsgChar, 'm'},
                           {MsgChar, 'z'}, {MsgKeyDown, KeyUp},    {MsgChar, 'q'}, {MsgChar, 'M'}};
    std::vector<Input> inputs;
    for (int i = 0; i < 199; ++i) inputs.push_back(cycle[i % 8]);
    inputs.push_back({MsgChar, last});
    return inputs;
}

class RedrawTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        SetSceneBufferSwap(CountingSwap);
        ResetToStartUpView();
        draws = 0;
    }
    void TearDown() override {
        ResetToStartUpView();
        SetSceneBufferSwap(SwapMainBuffers);
    }
    static void ResetToStartUpView() {
        SendChar(MainWindow, 'R');
        SetStartUpViewMatrix();
        UpdateViewMatrix(0, 0, 0, View.panX, View.panY);
        SendCommand(MainWindow, IDM_REDRAW);
        PumpMessages();
    }
};

TEST_F(RedrawTest, AnIsolatedKeyDrawsAtOnce) {
    const WindowPixels before = MainPicture();
    SendChar(MainWindow, 'X');
    EXPECT_EQ(draws, 1);
    EXPECT_FALSE(SamePicture(before, MainPicture()));
}

TEST_F(RedrawTest, AQueuedBurstDrawsOnceInThePictureOfTheKeysOneByOne) {
    for (unsigned last : {unsigned('x'), unsigned('q')}) {  // 'q' has no binding
        for (const Input& input : Burst(last)) {
            SendMessage(MainWindow, input.message, input.code, 0);
            PumpMessages();
        }
        const WindowPixels oneByOne = MainPicture();
        double matrix[16];
        std::memcpy(matrix, View.viewMatrix, sizeof matrix);
        const int drawsOneByOne = draws;
        EXPECT_EQ(drawsOneByOne, last == 'q' ? 174 : 175);  // every bound input draws

        ResetToStartUpView();
        draws = 0;
        for (const Input& input : Burst(last))
            PostMessage(MainWindow, input.message, input.code, 0);
        PumpMessages();
        EXPECT_EQ(draws, 1) << "last input " << char(last);
        EXPECT_TRUE(SamePicture(oneByOne, MainPicture())) << "last input " << char(last);
        EXPECT_EQ(std::memcmp(matrix, View.viewMatrix, sizeof matrix), 0);
        ResetToStartUpView();
        draws = 0;
    }
}

// Wheel bursts whose parts add up to whole notches, so the partial-notch
// remainder is back at zero after each.
struct WheelBurst {
    const char* what;
    std::vector<int> deltas;
    int steps;  // zoom steps the burst makes, each drawn when handled one by one
};

std::vector<int> Notches(int count, int delta) { return std::vector<int>(size_t(count), delta); }

std::vector<WheelBurst> WheelBursts() {
    std::vector<int> endsInParts = Notches(100, 120);
    endsInParts.push_back(60);  // half a notch forward and back again: no step, no picture
    endsInParts.push_back(-60);
    return {
        {"100 notches away", Notches(100, 120), 100},
        {"100 notches towards", Notches(100, -120), 100},
        {"200 half notches", Notches(200, 60), 100},
        {"100 notches, then parts that make none", endsInParts, 100},
    };
}

void Wheel(int delta, bool queue) {
    if (queue)
        PostMessage(MainWindow, MsgMouseWheel, MakeWheelWParam(delta), MakeLParam(500, 500));
    else
        SendMessage(MainWindow, MsgMouseWheel, MakeWheelWParam(delta), MakeLParam(500, 500));
}

TEST_F(RedrawTest, AQueuedWheelBurstDrawsOnceInThePictureOfTheNotchesOneByOne) {
    for (const WheelBurst& burst : WheelBursts()) {
        for (int delta : burst.deltas) {
            Wheel(delta, false);
            PumpMessages();
        }
        const WindowPixels oneByOne = MainPicture();
        const ViewState viewOneByOne = View;
        EXPECT_EQ(draws, burst.steps) << burst.what;

        ResetToStartUpView();
        draws = 0;
        for (int delta : burst.deltas) Wheel(delta, true);
        PumpMessages();
        EXPECT_EQ(draws, 1) << burst.what;
        EXPECT_EQ(std::memcmp(&viewOneByOne, &View, sizeof View), 0) << burst.what;
        EXPECT_TRUE(SamePicture(oneByOne, MainPicture())) << burst.what;
        ResetToStartUpView();
        draws = 0;
    }
}

TEST_F(RedrawTest, QueuedRedrawRequestsDrawOnce) {
    PostMessage(MainWindow, MsgPaint, 0, 0);
    for (int i = 0; i < 3; ++i) PostMessage(MainWindow, MsgCommand, IDM_REDRAW, 0);
    PumpMessages();
    EXPECT_EQ(draws, 1);
}

TEST_F(RedrawTest, OpeningASpotWindowDrawsTheMainWindowOnceAtMost) {
    SendCommand(MainWindow, IDM_F1SPOT);
    PumpMessages();
    EXPECT_LE(draws, 1);
    SendCommand(F1SpotWindow, IDM_CLOSE);
    PumpMessages();
}

}  // namespace
