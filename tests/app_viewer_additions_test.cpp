// What the viewer adds beside the original bindings, on the headless platform:
// the wheel zooms as M and m do, Home brings back the start-up view with its
// rotation, C colours the field rays by field, the status line names the lost
// rays, and the picture that Save Picture and Print take is the window's own.
#include <cmath>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/desktop_services.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "platform/headless.h"
#include "tests/app_fixture.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

WindowPixels PictureOf(WindowHandle window) {
    WindowPixels p;
    EXPECT_TRUE(ReadWindowPixels(window, p));
    return p;
}

int DifferentPixels(const WindowPixels& a, const RgbaPicture& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0) ++n;
    return n;
}

int DifferentPixels(const WindowPixels& a, const WindowPixels& b) {
    RgbaPicture p{b.width, b.height, b.rgba};
    return DifferentPixels(a, p);
}

int CountColour(const WindowPixels& p, int r, int g, int b) {
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] == r && p.rgba[i + 1] == g && p.rgba[i + 2] == b) ++n;
    return n;
}

void Wheel(int delta) {
    SendMessage(MainWindow, MsgMouseWheel, MakeWheelWParam(delta), MakeLParam(500, 500));
}

// The picture commands hand their WindowPicture to the desktop; this one keeps it.
WindowPicture lastPicture;
int pictureRequests = 0;
void KeepPicture(const WindowPicture& picture) {
    lastPicture = picture;
    ++pictureRequests;
}

class ViewerAdditionsTest : public MainWindowFixture {
  protected:
    void TearDown() override {
        SendKey(MainWindow, KeyHome);
        ColourRaysByField = 0;
        LastRaySegment = -1;
        InstallDesktopServices(DesktopServices{});
        SendCommand(MainWindow, IDM_REDRAW);
        PumpMessages();
    }
};

TEST_F(ViewerAdditionsTest, TheWheelZoomsAsMAndmOneStepANotch) {
    const double start = View.zoomHalfWidth;
    Wheel(120);  // away from the user: shows less, as m
    Wheel(120);
    EXPECT_DOUBLE_EQ(View.zoomHalfWidth, start * 0.9803921568627451 * 0.9803921568627451);
    Wheel(-240);  // two notches back, as M M
    EXPECT_NEAR(View.zoomHalfWidth, start, 1e-15);
    // Half notches of a fine wheel add up to one step.
    const double before = View.zoomHalfWidth;
    Wheel(60);
    EXPECT_EQ(View.zoomHalfWidth, before);
    Wheel(60);
    EXPECT_DOUBLE_EQ(View.zoomHalfWidth, before * 0.9803921568627451);
}

TEST_F(ViewerAdditionsTest, HomeResetsZoomPanAndRotation) {
    SendCommand(MainWindow, IDM_REDRAW);
    PumpMessages();
    const WindowPixels start = PictureOf(MainWindow);
    for (const char* text : {"YYYYXXXZ", "MMM"})
        for (const char* c = text; *c; ++c) SendChar(MainWindow, unsigned(*c));
    SendKey(MainWindow, KeyRight);
    SendKey(MainWindow, KeyUp);
    EXPECT_GT(DifferentPixels(PictureOf(MainWindow), start), 100);
    SendKey(MainWindow, KeyHome);
    const double startUp[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(View.viewMatrix[i], startUp[i]) << i;
    EXPECT_EQ(View.panX, 0.0);
    EXPECT_EQ(View.panY, 0.0);
    EXPECT_EQ(View.zoomRatio, 1.0);
    EXPECT_EQ(View.zoomHalfWidth, View.initialZoomHalfWidth);
    EXPECT_EQ(DifferentPixels(PictureOf(MainWindow), start), 0);
}

TEST_F(ViewerAdditionsTest, CColoursTheFieldRaysByFieldAndBack) {
    SendKey(MainWindow, KeyF4);  // the last legs of every ray
    const WindowPixels byRing = PictureOf(MainWindow);
    // Palette 12 (violet, 0.71 0.455 0.988) is the outermost field's colour.
    EXPECT_EQ(CountColour(byRing, 181, 116, 252), 0);
    SendChar(MainWindow, 'C');
    EXPECT_EQ(ColourRaysByField, 1);
    const WindowPixels byField = PictureOf(MainWindow);
    EXPECT_GT(CountColour(byField, 181, 116, 252), 5);
    SendChar(MainWindow, 'c');
    EXPECT_EQ(ColourRaysByField, 0);
    EXPECT_EQ(DifferentPixels(PictureOf(MainWindow), byRing), 0);
}

TEST_F(ViewerAdditionsTest, TheStatusLineNamesTheLostRays) {
    // The start-up trace loses the 16 chief rays of the 0.5 arcminute field.
    EXPECT_EQ(StatusText(MainWindow), "16 rays lost (0.5\u2032 field, chief rays)");
}

TEST_F(ViewerAdditionsTest, SavePictureTakesTheMainWindowsOwnPictureAtAnySize) {
    DesktopServices services;
    services.savePicture = KeepPicture;
    InstallDesktopServices(services);
    SendKey(MainWindow, KeyF4);
    SendChar(MainWindow, 'Y');
    const WindowPixels shown = PictureOf(MainWindow);
    pictureRequests = 0;
    SendCommand(MainWindow, IDM_SAVE_PICTURE);
    ASSERT_EQ(pictureRequests, 1);
    EXPECT_EQ(lastPicture.title, "Catoptrix");
    ASSERT_EQ(lastPicture.width, shown.width);
    ASSERT_EQ(lastPicture.height, shown.height);
    RgbaPicture picture;
    ASSERT_TRUE(lastPicture.render(shown.width, shown.height, picture));
    EXPECT_EQ(DifferentPixels(shown, picture), 0);
    // Twice the size: the same view, finer.
    ASSERT_TRUE(lastPicture.render(2 * shown.width, 2 * shown.height, picture));
    EXPECT_EQ(picture.width, 2 * shown.width);
    EXPECT_EQ(picture.height, 2 * shown.height);
    // The window itself is untouched.
    EXPECT_EQ(DifferentPixels(PictureOf(MainWindow), shown), 0);
}

// How many pixels of the exact colour a column of the picture holds.
int ColumnCount(const RgbaPicture& p, int x, int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
        n += q[0] == r && q[1] == g && q[2] == b;
    }
    return n;
}

// Larger pictures widen the strokes by their scale, and the window's own
// drawing keeps its widths: at start-up the magenta axis line crosses the
// view's left half alone (between the secondary and the primary, two fifths
// across), one pixel thick on the screen, two at 2x and four at 4x.
TEST_F(ViewerAdditionsTest, LargerPicturesOfTheViewWidenTheStrokesByTheirScale) {
    DesktopServices services;
    services.savePicture = KeepPicture;
    InstallDesktopServices(services);
    const WindowPixels shown = PictureOf(MainWindow);
    SendCommand(MainWindow, IDM_SAVE_PICTURE);
    for (int scale : {1, 2, 4, 1}) {
        RgbaPicture picture;
        ASSERT_TRUE(lastPicture.render(scale * shown.width, scale * shown.height, picture));
        EXPECT_EQ(ColumnCount(picture, picture.width * 2 / 5, 255, 0, 255), scale) << scale;
    }
    SendCommand(MainWindow, IDM_REDRAW);
    PumpMessages();
    EXPECT_EQ(DifferentPixels(PictureOf(MainWindow), shown), 0);
}

TEST_F(ViewerAdditionsTest, PrintAndSavePictureOfASpotWindowTakeItsOwnPicture) {
    DesktopServices services;
    services.savePicture = KeepPicture;
    services.printPicture = KeepPicture;
    InstallDesktopServices(services);
    SendCommand(MainWindow, IDM_F2SPOT);
    PumpMessages();
    ASSERT_TRUE(IsWindow(F2SpotWindow));
    for (int i = 0; i < 30; ++i) SendKey(F2SpotWindow, KeyUp);  // a defocused plane
    const WindowPixels shown = PictureOf(F2SpotWindow);
    for (unsigned command : {unsigned(IDM_SAVE_PICTURE), unsigned(IDM_PRINT)}) {
        pictureRequests = 0;
        SendCommand(F2SpotWindow, command);
        ASSERT_EQ(pictureRequests, 1) << command;
        EXPECT_EQ(lastPicture.title, "F2 Spot Diagram");
        RgbaPicture picture;
        ASSERT_TRUE(lastPicture.render(shown.width, shown.height, picture));
        EXPECT_EQ(DifferentPixels(shown, picture), 0) << command;
    }
    // The vector picture holds the same marks: a dot for each of the 6 x 112
    // rays less the 16 lost ones, a cross (two lines) for each set whose chief
    // ray reached F2 (not the 0.5' set's), and the 36 chords of the F2 circle.
    struct CountingCanvas : Canvas {
        int dots = 0, lines = 0;
        void SetColour(const Colour&) override {}
        void SetLineWidth(double) override {}
        void SetDashed(bool) override {}
        void Line(CanvasPoint, CanvasPoint) override { ++lines; }
        void Polyline(const std::vector<CanvasPoint>&) override {}
        void Circle(CanvasPoint, double) override {}
        void Dot(CanvasPoint, double) override { ++dots; }
        void StrokeRect(double, double, double, double) override {}
        void FillRect(double, double, double, double) override {}
        void Text(CanvasPoint, const std::string&, double, HAlign, VAlign) override {}
        double TextWidth(const std::string&, double) override { return 0; }
        void Clip(double, double, double, double) override {}
        void Unclip() override {}
    } canvas;
    ASSERT_TRUE(bool(lastPicture.drawVector));
    lastPicture.drawVector(canvas, shown.width, shown.height);
    EXPECT_EQ(canvas.dots, 6 * 112 - 16);
    EXPECT_EQ(canvas.lines, 5 * 2 + 36);
    DestroyWindow(F2SpotWindow);
    PumpMessages();
}

}  // namespace
