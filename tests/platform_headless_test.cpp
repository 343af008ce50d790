// The headless backend with Mesa's EGL: a window procedure that draws on its size
// message, read back through the window's pixels; the viewport a new context starts
// with; a pixel format that cannot be chosen, reported in exactly one box.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {
// The procedure has no per-window data, so the contexts and observations sit in this one global.
// Only one window of the class can be open at a time.
struct Drawn {
    DeviceContext dc = nullptr;
    RenderContext rc = nullptr;
    std::array<GLint, 4> viewport{};  // as the new context found it
    // Counts frames that got as far as the buffer swap; an early return from OnSize leaves it
    // unchanged.
    int draws = 0;
};
Drawn drawn;

PixelFormatDescriptor RequestedFormat() {
    PixelFormatDescriptor descriptor;
    descriptor.flags =
        PixelDrawToWindow | PixelSupportOpenGL | PixelDoubleBuffer | PixelSwapExchange;
    descriptor.colorBits = 32;
    descriptor.redBits = descriptor.greenBits = descriptor.blueBits = descriptor.alphaBits = 8;
    descriptor.accumBits = 64;
    descriptor.depthBits = 16;
    return descriptor;
}

// The shape of the program's context set-up: a box and a quit request on failure.
bool SetUpPixelFormat(DeviceContext dc) {
    const PixelFormatDescriptor descriptor = RequestedFormat();
    const int format = ChoosePixelFormat(dc, descriptor);
    // A format of 0 means failure. Returning here, before SetPixelFormat is tried, is what keeps
    // it to a single message box.
    if (format == 0) {
        MessageBox(nullptr, "ChoosePixelFormat failed", "Error", MessageBoxOk);
        return false;
    }
    if (!SetPixelFormat(dc, format, descriptor)) {
        MessageBox(nullptr, "SetPixelFormat failed", "Error", MessageBoxOk);
        return false;
    }
    return true;
}

// Fresh context on every size message; clears to blue and paints the top half yellow.
void OnSize(WindowHandle window) {
    ReleaseDC(window, drawn.dc);
    drawn.dc = GetDC(window);
    // The quit request is only queued, so the function carries on. With no pixel format set, the
    // failure test expects CreateGLContext to return null, and the MakeCurrent check below keeps
    // GL calls from running without a context.
    if (!SetUpPixelFormat(drawn.dc)) PostQuitMessage(0);
    if (drawn.rc) DeleteGLContext(drawn.rc);
    drawn.rc = CreateGLContext(drawn.dc);
    if (!MakeCurrent(drawn.dc, drawn.rc)) return;
    // Read before anything could change it, and glViewport is never called, so this is the
    // viewport the context started with.
    glGetIntegerv(GL_VIEWPORT, drawn.viewport.data());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The matrices are still the identity, so the quad spans the full width and y from 0 to 1, the
    // upper half. GL counts y upwards while the pixels are read back from the top row, so a
    // missing flip would swap the colours.
    glColor3d(1, 1, 0);
    glBegin(GL_QUADS);
    glVertex2d(-1, 0);
    glVertex2d(1, 0);
    glVertex2d(1, 1);
    glVertex2d(-1, 1);
    glEnd();
    SwapBuffers(drawn.dc);
    ++drawn.draws;
}

LResult DrawingProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case MsgSize: OnSize(window); return 0;
        case MsgDestroy:
            DeleteGLContext(drawn.rc);
            ReleaseDC(window, drawn.dc);
            // The reset leaves no stale handles for the next window, but it also wipes the
            // observations: a test must check drawn before it destroys its window.
            drawn = Drawn{};
            return 0;
        default: return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}

class HeadlessWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartPlatform()) << PlatformError();
        // The class below names this menu in another case, which the lookup ignores. Having a menu
        // is what gives the window the bar whose height the first test subtracts.
        RegisterMenu(MenuDescription{"DRAWMENU", {MenuPopup{"File", {MenuItem{"Close", 4}}}}});
        RegisterWindowClass(WindowClass{"Draw", DrawingProcedure, 0, "DrawMenu"});
    }
    void SetUp() override {
        // Recorded boxes outlive a test, so the count of exactly one needs a cleared list.
        ClearRecordedMessageBoxes();
        drawn = Drawn{};
    }
    // The injected failure is global to the platform. Resetting it here also covers a test that
    // stopped at a failed ASSERT.
    void TearDown() override { InjectPixelFormatFailure(PixelFormatFailure::None); }
    // Because of StyleVisible the size message is sent inside CreateWindow, so OnSize has already
    // run when this returns. The height includes the menu bar.
    static WindowHandle Open(int width, int height) {
        return CreateWindow(0, "Draw", "Draw", StyleVisible | StyleOverlappedWindow, 0, 0, width,
                            height);
    }
};

// An exact comparison works because each colour component drawn is 0 or 1, which become exactly 0
// and 255.
bool IsColour(const std::uint8_t* pixel, int r, int g, int b) {
    return pixel[0] == r && pixel[1] == g && pixel[2] == b;
}
}  // namespace

TEST_F(HeadlessWindow, DrawingOnTheSizeMessageIsReadBackTopRowFirst) {
    WindowHandle window = Open(120, 100);
    ASSERT_EQ(drawn.draws, 1);
    WindowPixels pixels;
    ASSERT_TRUE(ReadWindowPixels(window, pixels));
    ASSERT_EQ(pixels.width, 120);
    ASSERT_EQ(pixels.height, 100 - HeadlessMenuBarHeight);
    // The samples keep five rows away from the edges and far from the colour boundary in the
    // middle; the two corners after them show that the full width is covered.
    EXPECT_TRUE(IsColour(pixels.At(60, 5), 255, 255, 0)) << "the upper half is yellow";
    EXPECT_TRUE(IsColour(pixels.At(60, pixels.height - 5), 0, 0, 255)) << "the lower half is blue";
    EXPECT_TRUE(IsColour(pixels.At(0, pixels.height - 1), 0, 0, 255));
    EXPECT_TRUE(IsColour(pixels.At(119, 0), 255, 255, 0));
    DestroyWindow(window);
}

TEST_F(HeadlessWindow, ANewContextStartsWithTheClientSizeAsViewportAtEveryResize) {
    WindowHandle window = Open(200, 150);
    Rect client{};
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(drawn.viewport, (std::array<GLint, 4>{0, 0, client.right, client.bottom}));
    struct Case {
        int width, height;
    };
    // ResizeHeadlessWindow takes the client size, so the menu bar is not subtracted as it is after
    // Open. The sizes grow one side while shrinking the other, so a viewport left from the
    // previous size cannot match.
    for (const Case& c : {Case{90, 300}, Case{301, 47}, Case{200, 130}}) {
        ResizeHeadlessWindow(window, c.width, c.height);
        EXPECT_EQ(drawn.viewport, (std::array<GLint, 4>{0, 0, c.width, c.height}));
        WindowPixels pixels;
        ASSERT_TRUE(ReadWindowPixels(window, pixels));
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_TRUE(IsColour(pixels.At(c.width - 1, c.height - 1), 0, 0, 255))
            << "the whole area is drawn";
    }
    DestroyWindow(window);
}

TEST_F(HeadlessWindow, AFormatThatCannotBeChosenShowsOneBoxAndEndsTheLoopWithCodeZero) {
    // Must come before Open, since the format is chosen while the window is being created.
    InjectPixelFormatFailure(PixelFormatFailure::Choose);
    WindowHandle window = Open(64, 64);
    EXPECT_EQ(drawn.rc, nullptr) << "no context without a pixel format";
    const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ChoosePixelFormat failed");
    EXPECT_EQ(boxes[0].caption, "Error");
    // The quit message was queued during creation, so the loop ends by itself, and its wParam
    // carries the code.
    WindowMessage message{};
    while (GetMessage(message)) DispatchMessage(message);
    EXPECT_EQ(int(message.wParam), 0);
    DestroyWindow(window);
}
