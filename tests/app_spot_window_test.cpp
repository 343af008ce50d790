// The spot diagram windows on the headless platform: placement, the observation
// plane under Up, Down and R, the frame that stays or is fitted again, the
// redraw requests to the neighbours, and the careful close: one release of the
// device context, the handle cleared, a second choice bringing the window forward.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "app/app_state.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "model/records.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "spot/spot_view.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"

namespace {

struct Projection {
    double m[16];
    bool operator==(const Projection& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }
};

// The projection matrix of a spot window's own context.
Projection SpotProjectionOf(const SpotWindowState& state) {
    Projection p;
    MakeCurrent(state.deviceContext, state.renderingContext);
    glGetDoublev(GL_PROJECTION_MATRIX, p.m);
    MakeMainContextCurrent();
    return p;
}

// The main window's context is current when its modelview is the view matrix
// (a spot context's is the identity).
bool MainContextIsCurrent() {
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - View.viewMatrix[i]) > 1e-6) return false;  // GL keeps floats
    return true;
}

int CountColour(WindowHandle window, int r, int g, int b) {
    WindowPixels p;
    if (!ReadWindowPixels(window, p)) return -1;
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] == r && p.rgba[i + 1] == g && p.rgba[i + 2] == b) ++n;
    return n;
}

struct KindCase {
    SpotKind kind;
    unsigned command;
    WindowHandle* handle;
    WindowHandle* other;
    SpotWindowState* state;
    double nominal;  // the nominal focus in scene coordinates
    int y;           // top of the window on a 1280 x 1024 screen
};
// The foci at z = 0.9 and 1.1 of the model less the scene centre's z,
// 0.790027397260274, each difference rounded once.
const KindCase kKinds[] = {
    {SpotKindF1, IDM_F1SPOT, &F1SpotWindow, &F2SpotWindow, &F1SpotState, 0.10997260273972598, 100},
    {SpotKindF2, IDM_F2SPOT, &F2SpotWindow, &F1SpotWindow, &F2SpotState, 0.30997260273972604, 550},
};

class SpotWindowTest : public MainWindowFixture {
  protected:
    void Open(const KindCase& k) {
        SendCommand(MainWindow, k.command);
        PumpMessages();
        ASSERT_TRUE(IsWindow(*k.handle));
    }
    void TearDown() override {
        for (const KindCase& k : kKinds)
            if (*k.handle) SendCommand(*k.handle, IDM_CLOSE);
        PumpMessages();
    }
};

TEST_F(SpotWindowTest, OpensTopmostAtItsPlaceOnTheNominalPlane) {
    for (const KindCase& k : kKinds) {
        Open(k);
        const WindowRecord& w = **k.handle;
        EXPECT_EQ(w.x, 875);
        EXPECT_EQ(w.y, k.y);
        EXPECT_EQ(w.width, 400);
        EXPECT_EQ(w.height, 400);
        EXPECT_TRUE(w.exStyle & ExStyleTopmost);
        EXPECT_EQ(w.title, k.kind == SpotKindF1 ? "F1 Spot Diagram" : "F2 Spot Diagram");
        EXPECT_EQ(observationPlaneZ[k.kind], k.nominal);
        EXPECT_TRUE(MainContextIsCurrent());
    }
    EXPECT_EQ(AiryRadiusF1, 1.2290150719612352e-05);  // the design figure of the report
    EXPECT_EQ(AiryRadiusF2, 8.333842114098158e-06);
}

// The client is the 400-pixel square less the headless menu bar, and the
// opening frame is fitted to its aspect: the figures of the golden report's
// spotWindowFrames for the 1280 x 1024 screen and a 20-pixel menu bar.
TEST_F(SpotWindowTest, OpensWithTheFrameOfItsClientAspect) {
    const SpotFrame frames[] = {{-0.0008059147785952606, 4.410478894750503e-05,
                                 -2.285429975893593e-05, 0.0007846642894066913},
                                {-2.7618508024707187e-05, 0.0005046654637098143,
                                 -0.0004913583644164634, 1.4311408731332016e-05}};
    for (int i = 0; i < 2; ++i) {
        const KindCase& k = kKinds[i];
        Open(k);
        Rect client;
        GetClientRect(*k.handle, client);
        EXPECT_EQ(client.right - client.left, 400);
        EXPECT_EQ(client.bottom - client.top, 380);
        EXPECT_EQ(k.state->aspect, 1.0526315789473684);
        EXPECT_EQ(k.state->frame.left, frames[i].left) << k.kind;
        EXPECT_EQ(k.state->frame.right, frames[i].right) << k.kind;
        EXPECT_EQ(k.state->frame.bottom, frames[i].bottom) << k.kind;
        EXPECT_EQ(k.state->frame.top, frames[i].top) << k.kind;
    }
}

TEST_F(SpotWindowTest, DrawsWhiteSpotsAndTheCirclesOfItsKind) {
    for (const KindCase& k : kKinds) Open(k);
    EXPECT_GT(CountColour(F1SpotWindow, 255, 255, 255), 10);
    EXPECT_GT(CountColour(F1SpotWindow, 0, 255, 0), 10);  // the F2 circle, also shown at F1
    EXPECT_GT(CountColour(F2SpotWindow, 255, 255, 255), 10);
    // Both stay open together; the main window still draws.
    EXPECT_TRUE(IsWindow(F1SpotWindow));
    EXPECT_TRUE(IsWindow(F2SpotWindow));
}

// One Up moves the plane towards z = 0 by the factor 1 / 1.00005 at F1 and
// 1 / 1.0000008 at F2, one Down away from it by 1.00005 and 1.0000008 (the
// planes start at the centred nominal foci of kKinds).
TEST_F(SpotWindowTest, UpAndDownStepThePlaneByTheFactorsOfItsFocus) {
    struct Case {
        const KindCase& kind;
        double afterUp, afterDown;
    };
    const Case cases[] = {{kKinds[0], 0.10996710438450674, 0.10997810136986298},
                          {kKinds[1], 0.30997235476184226, 0.3099728507178082}};
    for (const Case& c : cases) {
        Open(c.kind);
        SendChar(*c.kind.handle, 'R');
        SendKey(*c.kind.handle, KeyUp);
        EXPECT_EQ(observationPlaneZ[c.kind.kind], c.afterUp);
        SendChar(*c.kind.handle, 'R');
        SendKey(*c.kind.handle, KeyDown);
        EXPECT_EQ(observationPlaneZ[c.kind.kind], c.afterDown);
        SendChar(*c.kind.handle, 'R');
        PumpMessages();
    }
}

TEST_F(SpotWindowTest, UpThenDownReturnsThePlaneAndTheFrameStaysUntilR) {
    for (const KindCase& k : kKinds) {
        Open(k);
        const Projection fitted = SpotProjectionOf(*k.state);
        for (int i = 0; i < 25; ++i) SendKey(*k.handle, KeyUp);
        EXPECT_LT(std::fabs(observationPlaneZ[k.kind]), std::fabs(k.nominal));  // towards z = 0
        EXPECT_TRUE(SpotProjectionOf(*k.state) == fitted);
        for (int i = 0; i < 25; ++i) SendKey(*k.handle, KeyDown);
        EXPECT_NEAR(observationPlaneZ[k.kind], k.nominal, 1e-14);
        EXPECT_TRUE(SpotProjectionOf(*k.state) == fitted);
        EXPECT_TRUE(MainContextIsCurrent());

        // Far from focus a resize fits the frame to the larger spot; R brings
        // back the nominal plane exactly and the nominal frame.
        Rect client;
        GetClientRect(*k.handle, client);
        for (int i = 0; i < 400; ++i) SendKey(*k.handle, KeyUp);
        ResizeHeadlessWindow(*k.handle, client.right - 20, client.bottom - 20);
        ResizeHeadlessWindow(*k.handle, client.right, client.bottom);
        EXPECT_FALSE(SpotProjectionOf(*k.state) == fitted);
        SendChar(*k.handle, 'R');
        EXPECT_EQ(observationPlaneZ[k.kind], k.nominal);
        EXPECT_TRUE(SpotProjectionOf(*k.state) == fitted);
        SendKey(*k.handle, KeyUp);
        SendChar(*k.handle, 'r');
        EXPECT_EQ(observationPlaneZ[k.kind], k.nominal);
        PumpMessages();
    }
}

TEST_F(SpotWindowTest, MovingRedrawsTheMainAndTheOtherSpotWindowButNotItself) {
    for (const KindCase& k : kKinds) Open(k);
    for (const KindCase& k : kKinds) {
        SendMessage(*k.handle, MsgMove, 0, MakeLParam(600, 200));
        const std::vector<WindowMessage> queued = TakeQueuedMessages();
        EXPECT_EQ(CountRedraws(queued, MainWindow), 1);
        EXPECT_EQ(CountRedraws(queued, *k.other), 1);
        EXPECT_EQ(CountRedraws(queued, *k.handle), 0);
    }
}

TEST_F(SpotWindowTest, AResizeRebuildsTheContextsAndRedrawsAllThree) {
    for (const KindCase& k : kKinds) Open(k);
    for (const KindCase& k : kKinds) {
        const RenderContext oldContext = k.state->renderingContext;
        const DeviceContext oldDevice = k.state->deviceContext;
        ResizeHeadlessWindow(*k.handle, 300, 200);
        EXPECT_TRUE(oldContext->deleted);
        EXPECT_TRUE(oldDevice->released);
        EXPECT_FALSE(k.state->renderingContext->deleted);
        EXPECT_EQ(k.state->aspect, 1.5);
        EXPECT_TRUE(MainContextIsCurrent());
        const std::vector<WindowMessage> queued = TakeQueuedMessages();
        EXPECT_EQ(CountRedraws(queued, MainWindow), 1);
        EXPECT_EQ(CountRedraws(queued, *k.other), 1);
        EXPECT_EQ(CountRedraws(queued, *k.handle), 1);
        // A client area without height keeps the last aspect.
        SendMessage(*k.handle, MsgSize, SizeRestored, MakeLParam(300, 0));
        EXPECT_EQ(k.state->aspect, 1.5);
        PumpMessages();
    }
}

TEST_F(SpotWindowTest, ClosingReleasesTheSurfaceOnceClearsTheHandleAndRedrawsTheNeighbours) {
    struct CloseCase {
        const char* how;
        bool byTitleBar;
    } ways[] = {{"Close", false}, {"title bar", true}};
    for (const CloseCase& way : ways) {
        for (const KindCase& k : kKinds) Open(k);
        for (const KindCase& k : kKinds) {
            WindowHandle window = *k.handle;
            const DeviceContext device = k.state->deviceContext;
            const RenderContext context = k.state->renderingContext;
            if (way.byTitleBar)
                SendMessage(window, MsgClose, 0, 0);
            else
                SendCommand(window, IDM_CLOSE);
            EXPECT_FALSE(IsWindow(window)) << way.how;
            EXPECT_TRUE(device->released) << way.how;
            EXPECT_TRUE(context->deleted) << way.how;
            EXPECT_EQ(k.state->deviceContext, nullptr) << way.how;
            EXPECT_EQ(*k.handle, nullptr) << way.how;
            EXPECT_TRUE(MainContextIsCurrent());
            const std::vector<WindowMessage> queued = TakeQueuedMessages();
            EXPECT_EQ(CountRedraws(queued, MainWindow), 1) << way.how;
            // The other window is told while it is open; once it is gone nothing is posted.
            EXPECT_EQ(CountRedraws(queued, *k.other), *k.other ? 1 : 0) << way.how;
        }
    }
}

TEST_F(SpotWindowTest, ReopeningStartsAgainAtTheNominalPlane) {
    for (const KindCase& k : kKinds) {
        Open(k);
        for (int i = 0; i < 7; ++i) SendKey(*k.handle, KeyDown);
        SendCommand(*k.handle, IDM_CLOSE);
        PumpMessages();
        EXPECT_NE(observationPlaneZ[k.kind], k.nominal);
        Open(k);
        EXPECT_EQ(observationPlaneZ[k.kind], k.nominal);
    }
}

TEST_F(SpotWindowTest, ChoosingAnOpenWindowAgainBringsItForwardInsteadOfASecond) {
    for (const KindCase& k : kKinds) {
        Open(k);
        WindowHandle first = *k.handle;
        const RenderContext context = k.state->renderingContext;
        SendCommand(MainWindow, k.command);
        PumpMessages();
        EXPECT_EQ(*k.handle, first);
        EXPECT_TRUE(IsWindow(first));
        EXPECT_EQ(k.state->renderingContext, context);
    }
}

TEST_F(SpotWindowTest, PrintAndOtherKeysChangeNothing) {
    for (const KindCase& k : kKinds) {
        Open(k);
        const double plane = observationPlaneZ[k.kind];
        SendCommand(*k.handle, IDM_PRINT);
        SendKey(*k.handle, KeyLeft);
        SendChar(*k.handle, 'x');
        PumpMessages();
        EXPECT_EQ(observationPlaneZ[k.kind], plane);
        EXPECT_TRUE(IsWindow(*k.handle));
    }
}

}  // namespace
