// Numbers pushed to their extremes by input alone: ten thousand presses of M
// and of m, ten thousand Up and Down in each spot window, panning far away and
// a hundred thousand rotation steps. Every matrix stays finite (the GL keeps
// them in single precision), nothing hangs, and R and Home bring the view back.
#include <GL/gl.h>

#include <cmath>

#include "app/app_state.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "model/records.h"
#include "spot/spot_view.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"

namespace {

bool Finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// The matrices as the GL holds them in the main window's context.
bool GLMatricesFinite() {
    MakeMainContextCurrent();
    double projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    return Finite(projection, 16) && Finite(modelview, 16) && glGetError() == GL_NO_ERROR;
}

bool ViewFinite() {
    const double camera[] = {View.panX, View.panY, View.zoomHalfWidth, View.zoomRatio};
    return Finite(View.viewMatrix, 16) && Finite(camera, 4) && GLMatricesFinite();
}

// Posts `count` copies of a message and runs the queue once, as a burst of
// typing arrives.
void Burst(WindowHandle window, unsigned message, WParam wParam, int count) {
    for (int i = 0; i < count; ++i) PostMessage(window, message, wParam, 0);
    PumpMessages();
}

bool AtStartUpZoomAndPan() {
    return View.zoomHalfWidth == View.initialZoomHalfWidth && View.zoomRatio == 1.0 &&
           View.panX == 0.0 && View.panY == 0.0;
}

class Extremes : public MainWindowFixture {
  protected:
    void TearDown() override {
        SendKey(MainWindow, KeyHome);
        PumpMessages();
    }
};

TEST_F(Extremes, TenThousandZoomStepsEachWayStayFiniteAndRResets) {
    for (unsigned character : {'M', 'm'}) {
        Burst(MainWindow, MsgChar, character, 10000);
        EXPECT_TRUE(ViewFinite()) << char(character);
        SendChar(MainWindow, 'R');
        EXPECT_TRUE(AtStartUpZoomAndPan()) << char(character);
        EXPECT_TRUE(ViewFinite());
    }
    // Far beyond: forty thousand steps would take the zoom past the largest double.
    Burst(MainWindow, MsgChar, 'M', 40000);
    EXPECT_TRUE(ViewFinite());
    Burst(MainWindow, MsgChar, 'm', 80000);
    EXPECT_TRUE(ViewFinite());
    SendChar(MainWindow, 'r');
    EXPECT_TRUE(AtStartUpZoomAndPan());
}

TEST_F(Extremes, PanningFarAwayAtEveryZoomStaysFiniteAndRComesBack) {
    Burst(MainWindow, MsgChar, 'M', 3000);
    for (unsigned key : {KeyRight, KeyUp}) Burst(MainWindow, MsgKeyDown, key, 20000);
    EXPECT_TRUE(ViewFinite());
    EXPECT_GT(View.panX, 0.0);
    SendChar(MainWindow, 'R');
    EXPECT_TRUE(AtStartUpZoomAndPan());
    EXPECT_TRUE(ViewFinite());
}

TEST_F(Extremes, AHundredThousandRotationStepsStayFiniteAndHomeRestoresTheStartUpView) {
    double startUp[16];
    SendKey(MainWindow, KeyHome);
    for (int i = 0; i < 16; ++i) startUp[i] = View.viewMatrix[i];
    // At the largest and smallest zoom ratios the steps also scale the matrix.
    struct Case {
        unsigned zoomCharacter;
        int zooms;
    } cases[] = {{'M', 0}, {'M', 200}, {'m', 200}};
    for (const Case& c : cases) {
        Burst(MainWindow, MsgChar, c.zoomCharacter, c.zooms);
        for (unsigned character : {'X', 'Y', 'z', 'x'})
            Burst(MainWindow, MsgChar, character, 25000);
        EXPECT_TRUE(ViewFinite()) << char(c.zoomCharacter) << " x " << c.zooms;
        SendKey(MainWindow, KeyHome);
        EXPECT_TRUE(AtStartUpZoomAndPan());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(View.viewMatrix[i], startUp[i]) << i;
    }
    // Far beyond: a million steps at the largest ratio.
    Burst(MainWindow, MsgChar, 'M', 200);
    Burst(MainWindow, MsgChar, 'Y', 1000000);
    EXPECT_TRUE(ViewFinite());
    SendKey(MainWindow, KeyHome);
    EXPECT_TRUE(ViewFinite());
}

TEST_F(Extremes, TenThousandUpAndDownInEachSpotWindowStayFiniteAndRResets) {
    struct Kind {
        unsigned command;
        WindowHandle* handle;
        double nominal;  // the foci at z = 0.9 and 1.1 less the scene centre's z, 0.790027397260274
        int index;
    } kinds[] = {{IDM_F1SPOT, &F1SpotWindow, 0.10997260273972598, 1},
                 {IDM_F2SPOT, &F2SpotWindow, 0.30997260273972604, 2}};
    for (const Kind& k : kinds) {
        SendCommand(MainWindow, k.command);
        PumpMessages();
        ASSERT_TRUE(IsWindow(*k.handle));
        for (unsigned key : {KeyUp, KeyDown, KeyDown}) {
            const long swaps = CountPlatformResources().swaps;
            Burst(*k.handle, MsgKeyDown, key, 10000);
            EXPECT_TRUE(std::isfinite(observationPlaneZ[k.index])) << k.index;
            // The burst is drawn at least once, at its end, and not once a key.
            const long drawn = CountPlatformResources().swaps - swaps;
            EXPECT_GE(drawn, 1);
            EXPECT_LT(drawn, 100);
        }
        SendChar(*k.handle, 'R');
        EXPECT_EQ(observationPlaneZ[k.index], k.nominal);
        SendCommand(*k.handle, IDM_CLOSE);
        PumpMessages();
    }
    EXPECT_TRUE(GLMatricesFinite());
}

}  // namespace
