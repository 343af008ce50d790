// The main window procedure on the headless platform: the drag bands, the
// keys and characters and what they do to the view state and the picture,
// the rebuild of the rendering context at a resize, and the pixel-format
// failure that shows its box and ends the loop.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "app/app_state.h"
#include "app/main_context.h"
#include "app/win_main.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

// Matches the three colour bytes exactly and ignores alpha, so blended or shaded pixels near the
// colour are not counted. The bound `i + 3` keeps an empty picture from being read.
int CountColour(const WindowPixels& p, int r, int g, int b) {
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] == r && p.rgba[i + 1] == g && p.rgba[i + 2] == b) ++n;
    return n;
}

// Pictures of different sizes count as differing in all pixels of `a`, which also keeps the loop
// from reading past the end of `b`. Alpha is left out of the comparison.
int DifferentPixels(const WindowPixels& a, const WindowPixels& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0) ++n;
    return n;
}

// These three send the message straight to the window procedure, so a test can check the drag
// state right after the call without pumping the queue.
void Press(int x, int y) { SendMessage(MainWindow, MsgLButtonDown, 0, MakeLParam(x, y)); }
void MoveTo(int x, int y) { SendMessage(MainWindow, MsgMouseMove, 0, MakeLParam(x, y)); }
void Release(int x, int y) { SendMessage(MainWindow, MsgLButtonUp, 0, MakeLParam(x, y)); }

// Compares bits, not values: 0.0 and -0.0 would differ. An expected matrix must therefore come
// from the same arithmetic as the handler's, which is why the tests call RotateViewMatrix
// themselves. The size is written out because array parameters are pointers.
bool SameMatrix(const double a[16], const double b[16]) {
    return std::memcmp(a, b, 16 * sizeof(double)) == 0;
}

// All tests here share one window and one set of view globals, so each relies on the clean-up of
// the one before it.
class MainWindowTest : public MainWindowFixture {
  protected:
    void TearDown() override {
        // Every test leaves the view as the program starts.
        SendChar(MainWindow, 'R');
        // R keeps the rotation, so the start-up matrix has to be set apart from it. R comes first
        // so that the pan handed to UpdateViewMatrix is already zero.
        SetStartUpViewMatrix();
        UpdateViewMatrix(0, 0, 0, View.panX, View.panY);
        FillMirrors = 1;
        ShowNormals = 0;
        FirstRaySegment = 4;
        LastRaySegment = -1;
        // Redraws after the flags are back, because assigning them draws nothing and the next test
        // may take its reference picture at once.
        SendCommand(MainWindow, IDM_REDRAW);
        // Ends a drag that a test left open, as the one-step drag test does.
        Release(0, 0);
    }
};

TEST_F(MainWindowTest, StartsWithTheModelAlongTheScreenAndTheStartUpFlags) {
    EXPECT_EQ(FillMirrors, 1);
    EXPECT_EQ(ShowNormals, 0);
    EXPECT_EQ(FirstRaySegment, 4);
    EXPECT_EQ(LastRaySegment, -1);
    EXPECT_EQ(View.zoomHalfWidth, View.initialZoomHalfWidth);
    EXPECT_EQ(View.zoomRatio, 1.0);
    // Model z runs along the screen's horizontal axis.
    EXPECT_EQ(View.viewMatrix[8], 1.0);
    // The matrix is stored by columns, as GL keeps it: entry 8 is the share of model z in screen
    // x, and entry 2 the share of model x in screen z. Model (0, 0, 1) thus lands on (1, 0, 0),
    // and model (1, 0, 0) on (0, 0, -1).
    EXPECT_EQ(View.viewMatrix[2], -1.0);
    Rect client;
    GetClientRect(MainWindow, client);
    EXPECT_EQ(MainWidth, client.right);
    EXPECT_EQ(MainHeight, client.bottom);
    // The first picture: the four mirrors' wire colours and the magenta axis, no rays.
    const WindowPixels p = MainPicture();
    EXPECT_GT(CountColour(p, 255, 0, 0), 100);
    EXPECT_GT(CountColour(p, 0, 255, 255), 100);
    EXPECT_GT(CountColour(p, 0, 255, 0), 100);
    EXPECT_GT(CountColour(p, 255, 255, 0), 10);  // the small quaternary
    EXPECT_GT(CountColour(p, 255, 0, 255), 50);
    EXPECT_EQ(CountColour(p, 0, 0, 255), 0);
}

// A drag starts when 4 < x < width - 15 and 4 < y < height - 45. In a client area 900 wide, a
// press at x = 884 starts one and a press at 885 does not. The mouse position is recorded in
// either case.
TEST_F(MainWindowTest, ADragStartsOnlyStrictlyInsideItsBand) {
    struct Case {
        int x, y;
        int starts;
    } cases[] = {
        {4, 100, 0},
        {5, 5, 1},
        {100, 4, 0},
        {100, MainHeight - 45, 0},
        {100, MainHeight - 46, 1},
        {MainWidth - 15, 100, 0},
        {MainWidth - 16, MainHeight - 46, 1},
    };
    for (const Case& c : cases) {
        Press(c.x, c.y);
        EXPECT_EQ(dragging, c.starts) << "press at " << c.x << ", " << c.y;
        EXPECT_EQ(lastMouseX, c.x);
        EXPECT_EQ(lastMouseY, c.y);
        Release(c.x, c.y);
        EXPECT_EQ(dragging, 0);
    }
}

TEST_F(MainWindowTest, ADragThatLeavesItsBandStopsAndDoesNotResume) {
    Press(50, 50);
    MoveTo(4, 50);  // still inside the wider band: one step
    EXPECT_EQ(dragging, 1);
    double turned[16];
    // Taken after the one permitted step, so the comparison at the end shows that neither the move
    // that left the band nor the later one inside it turned the model.
    std::memcpy(turned, View.viewMatrix, sizeof turned);
    MoveTo(3, 50);
    EXPECT_EQ(dragging, 0);
    MoveTo(60, 60);  // back inside with the button still down
    EXPECT_EQ(dragging, 0);
    EXPECT_TRUE(SameMatrix(View.viewMatrix, turned));
}

// The stop band is one pixel wider than the start band on the left and top
// (x, y < 4) and on the right and bottom (x > width - 14, y > height - 44).
TEST_F(MainWindowTest, ADragStopsJustOutsideItsWiderBand) {
    struct Case {
        int x, y;
        int keepsDragging;
    } cases[] = {
        {4, 100, 1},
        {3, 100, 0},
        {100, 4, 1},
        {100, 3, 0},
        {MainWidth - 14, 100, 1},
        {MainWidth - 13, 100, 0},
        {100, MainHeight - 44, 1},
        {100, MainHeight - 43, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a new press, since a drag stopped by the case before does not resume.
        // For a width of 900, a move to x = 886 keeps the drag and one to 887 stops it.
        Press(50, 50);
        MoveTo(c.x, c.y);
        EXPECT_EQ(dragging, c.keepsDragging) << "move to " << c.x << ", " << c.y;
        Release(c.x, c.y);
    }
}

TEST_F(MainWindowTest, EachDragMessageIsOneStepAboutEachMovedAxis) {
    Press(100, 100);
    double expected[16];
    // Copied before the move, because the handler changes the matrix in place. The horizontal
    // difference goes in as the y step and the vertical one as the x step, both as old position
    // minus new: here -40 and -1.
    std::memcpy(expected, View.viewMatrix, sizeof expected);
    // 40 pixels right and 1 down: the same one step each way as 1 and 1.
    RotateViewMatrix(expected, 100 - 140, 100 - 101, 0, View.zoomRatio);
    MoveTo(140, 101);
    EXPECT_TRUE(SameMatrix(View.viewMatrix, expected));
    // The stored position moves on with each message, so the next difference is measured from here
    // and not from the press.
    EXPECT_EQ(lastMouseX, 140);
    EXPECT_EQ(lastMouseY, 101);
}

// Capital Y and X step forwards, but capital Z steps backwards. The cases build on one another, so
// the expected matrix is copied afresh from the current one each time.
TEST_F(MainWindowTest, RotationCharactersStepTheMatrixAboutTheScreenAxes) {
    struct Case {
        char character;
        int yStep, xStep, zStep;
    } cases[] = {{'Y', 1, 0, 0},  {'y', -1, 0, 0}, {'X', 0, 1, 0},
                 {'x', 0, -1, 0}, {'Z', 0, 0, -1}, {'z', 0, 0, 1}};
    for (const Case& c : cases) {
        double expected[16];
        std::memcpy(expected, View.viewMatrix, sizeof expected);
        RotateViewMatrix(expected, c.yStep, c.xStep, c.zStep, View.zoomRatio);
        SendChar(MainWindow, c.character);
        EXPECT_TRUE(SameMatrix(View.viewMatrix, expected)) << c.character;
    }
}

TEST_F(MainWindowTest, ArrowKeysPanByThePanStep) {
    struct Case {
        unsigned key;
        double dx, dy;
    } cases[] = {{KeyRight, 1, 0}, {KeyLeft, -1, 0}, {KeyUp, 0, 1}, {KeyDown, 0, -1}};
    for (const Case& c : cases) {
        // The step is 1.3 % of the half width, so it shrinks as the view zooms in: a half width of
        // 2 gives 0.026. It is read before the key is sent, together with the old pan.
        const double x = View.panX, y = View.panY, d = View.zoomHalfWidth * 0.013;
        SendKey(MainWindow, c.key);
        EXPECT_DOUBLE_EQ(View.panX - x, c.dx * d);
        EXPECT_DOUBLE_EQ(View.panY - y, c.dy * d);
        // Entries 12 and 13 are the matrix's translation, which has to follow the pan at once for
        // the picture to move.
        EXPECT_EQ(View.viewMatrix[12], View.panX);
        EXPECT_EQ(View.viewMatrix[13], View.panY);
    }
}

// A hundred steps shift the view by 1.3 half widths, enough to change much of the picture. Adding
// and subtracting the step a hundred times leaves rounding errors, hence the small tolerances for
// pan and pixels.
TEST_F(MainWindowTest, HundredStepsRightAndLeftReturnThePicture) {
    for (int zooms = 0; zooms < 2; ++zooms) {
        const WindowPixels before = MainPicture();
        for (int i = 0; i < 100; ++i) SendKey(MainWindow, KeyRight);
        EXPECT_GT(DifferentPixels(before, MainPicture()), 1000);
        for (int i = 0; i < 100; ++i) SendKey(MainWindow, KeyLeft);
        EXPECT_NEAR(View.panX, 0.0, 1e-13);
        EXPECT_LE(DifferentPixels(before, MainPicture()), 20);
        // Seven steps in bring the half width to about 0.87 of its start, so the second round pans
        // by a smaller step.
        for (int i = 0; i < 7; ++i) SendChar(MainWindow, 'm');  // again closer in
    }
}

TEST_F(MainWindowTest, ZoomOutThenInRestoresTheZoom) {
    const double zoom = View.zoomHalfWidth;
    SendChar(MainWindow, 'M');
    EXPECT_DOUBLE_EQ(View.zoomHalfWidth, zoom * 1.02);
    SendChar(MainWindow, 'm');
    // Scaling by 1.02 and back can miss the start by a last bit, so the round trip is compared
    // with a tolerance. Only R is held to exact equality.
    EXPECT_NEAR(View.zoomHalfWidth, zoom, 1e-15);
    EXPECT_NEAR(View.zoomRatio, 1.0, 1e-15);
}

TEST_F(MainWindowTest, ResetRestoresZoomAndPanButKeepsTheRotation) {
    for (int i = 0; i < 5; ++i) SendChar(MainWindow, 'Y');
    for (int i = 0; i < 5; ++i) SendChar(MainWindow, 'X');
    double rotated[16];
    // Saved while the pan is still zero and the ratio still 1. As all sixteen entries are compared
    // at the end, the match also proves that R took the pan out of the matrix and left no scale
    // behind.
    std::memcpy(rotated, View.viewMatrix, sizeof rotated);
    for (int i = 0; i < 9; ++i) SendKey(MainWindow, KeyUp);
    for (int i = 0; i < 4; ++i) SendChar(MainWindow, 'M');
    SendChar(MainWindow, 'r');
    EXPECT_EQ(View.zoomHalfWidth, View.initialZoomHalfWidth);
    EXPECT_EQ(View.zoomRatio, 1.0);
    EXPECT_EQ(View.panX, 0.0);
    EXPECT_EQ(View.panY, 0.0);
    EXPECT_TRUE(SameMatrix(View.viewMatrix, rotated));
}

// F3 switches the first segment between 4 and 0, and F4 the last one between -1 and 4; the other
// two keys switch between 0 and 1. The picture is read without pumping, so the key handler itself
// must have drawn it.
TEST_F(MainWindowTest, FunctionKeysFlipTheViewFlagsAndTwoPressesRestoreThePicture) {
    struct Case {
        unsigned key;
        int* flag;
        int flipped;
    } cases[] = {{KeyF1, &FillMirrors, 0},
                 {KeyF2, &ShowNormals, 1},
                 {KeyF3, &FirstRaySegment, 0},
                 {KeyF4, &LastRaySegment, 4}};
    const WindowPixels start = MainPicture();
    for (const Case& c : cases) {
        const int before = *c.flag;
        SendKey(MainWindow, c.key);
        EXPECT_EQ(*c.flag, c.flipped);
        SendKey(MainWindow, c.key);
        EXPECT_EQ(*c.flag, before);
        EXPECT_EQ(DifferentPixels(start, MainPicture()), 0);
    }
}

// The field bundles run along the display bundle and are drawn after it, so
// the last legs show in the ring colours of the last field bundle (pink: ring 6).
TEST_F(MainWindowTest, LastLegsAppearWithF4AndTheAxisGoesWithF3) {
    EXPECT_EQ(CountColour(MainPicture(), 240, 142, 142), 0);
    SendKey(MainWindow, KeyF4);
    EXPECT_GT(CountColour(MainPicture(), 240, 142, 142), 50);
    // Switches the last legs off again before F3 is tried, so that only the first segment differs
    // from the start-up view.
    SendKey(MainWindow, KeyF4);
    SendKey(MainWindow, KeyF3);
    EXPECT_LT(CountColour(MainPicture(), 255, 0, 255), 5);
}

TEST_F(MainWindowTest, AnExposedWindowIsDrawnAgain) {
    // The same value that F4 would set, but without the drawing that the key brings, so only the
    // paint message can make the legs appear.
    LastRaySegment = 4;  // changed behind the window's back: nothing drawn yet
    EXPECT_EQ(CountColour(MainPicture(), 240, 142, 142), 0);
    PostMessage(MainWindow, MsgPaint, 0, 0);
    PumpMessages();
    EXPECT_GT(CountColour(MainPicture(), 240, 142, 142), 50);
}

TEST_F(MainWindowTest, AResizeReplacesTheContextsAndKeepsTheView) {
    // Turns the model away from the start-up view; otherwise a resize that reset the rotation
    // would pass unnoticed.
    for (int i = 0; i < 3; ++i) SendChar(MainWindow, 'x');
    double rotated[16];
    std::memcpy(rotated, View.viewMatrix, sizeof rotated);
    Rect start;
    GetClientRect(MainWindow, start);
    // The old handles are kept because the resize overwrites both globals, and their `deleted` and
    // `released` marks are read afterwards.
    const RenderContext oldContext = MainRC;
    const DeviceContext oldDevice = MainDC;
    ResizeHeadlessWindow(MainWindow, 800, 600);
    EXPECT_TRUE(oldContext->deleted);
    EXPECT_TRUE(oldDevice->released);
    EXPECT_NE(MainRC, oldContext);
    EXPECT_FALSE(MainRC->deleted);
    EXPECT_EQ(MainWidth, 800);
    EXPECT_EQ(MainHeight, 600);
    EXPECT_EQ(View.aspect, 800.0 / 600.0);
    EXPECT_TRUE(SameMatrix(View.viewMatrix, rotated));
    double loaded[16];  // GL keeps single precision
    // Reads from whichever context is current. The matrix must therefore have been loaded into the
    // new context during the resize itself, before the posted redraw runs.
    glGetDoublev(GL_MODELVIEW_MATRIX, loaded);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded[i], rotated[i], 1e-6) << i;
    PumpMessages();  // the posted redraw
    EXPECT_EQ(MainPicture().width, 800);
    // Later tests share this window, so it gets its first client size back.
    ResizeHeadlessWindow(MainWindow, start.right, start.bottom);
    PumpMessages();
}

// Needs no window: the third argument is the last aspect, returned when either side is zero. The
// first call passes 2.0 to show that it is ignored when both sides are usable.
TEST(MainContext, AZeroClientHeightOrWidthKeepsTheLastAspect) {
    EXPECT_EQ(ClientAspect(800, 600, 2.0), 800.0 / 600.0);
    EXPECT_EQ(ClientAspect(800, 0, 1.25), 1.25);
    // A zero width would give a projection box of zero width, which GL refuses.
    EXPECT_EQ(ClientAspect(0, 600, 1.25), 1.25);
}

TEST_F(MainWindowTest, AFailedPixelFormatShowsOneBoxAndEndsTheLoopWithZero) {
    struct Case {
        PixelFormatFailure failure;
        const char* text;
    } cases[] = {{PixelFormatFailure::Choose, "ChoosePixelFormat failed"},
                 {PixelFormatFailure::Set, "SetPixelFormat failed"}};
    Rect start;
    GetClientRect(MainWindow, start);
    for (const Case& c : cases) {
        ClearRecordedMessageBoxes();
        InjectPixelFormatFailure(c.failure);
        // A resize builds the context anew and so asks for a pixel format again, which brings the
        // failure about in a window that already exists. The failure is lifted right after it, so
        // that the resize back succeeds.
        ResizeHeadlessWindow(MainWindow, 900, 900);
        InjectPixelFormatFailure(PixelFormatFailure::None);
        const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        // The loop takes the quit message out of the queue and returns its code, while the window
        // lives on for the next case.
        EXPECT_EQ(RunMessageLoop(), 0);
        ResizeHeadlessWindow(MainWindow, start.right, start.bottom);
        PumpMessages();
    }
}

TEST_F(MainWindowTest, PrintAndUnlistedInputChangeNothing) {
    double matrix[16];
    std::memcpy(matrix, View.viewMatrix, sizeof matrix);
    const WindowPixels before = MainPicture();
    SendCommand(MainWindow, IDM_PRINT);
    SendKey(MainWindow, 'Q');
    SendChar(MainWindow, 'q');
    SendCommand(MainWindow, 77);
    // Runs anything these inputs might have posted, so that a late redraw would show in the
    // comparison below.
    PumpMessages();
    EXPECT_TRUE(SameMatrix(View.viewMatrix, matrix));
    EXPECT_EQ(DifferentPixels(before, MainPicture()), 0);
    EXPECT_TRUE(IsWindow(MainWindow));
}

}  // namespace
