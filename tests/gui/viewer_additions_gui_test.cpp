// What the viewer adds for a designer, in the real program under a window
// manager: Save Picture writes the window's own picture, Print reaches a PDF
// file without a printer, Help lists every binding, the wheel, Home and C
// act on the 3D view, and the lost-ray notice takes nothing from it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/viewer_session.h"

namespace {

class ViewerAdditionsGui : public ViewerInTemporaryHome {
  protected:
    // Ctrl+S in the focused window, a file name typed over the suggested one.
    void SavePictureAs(unsigned long window, const std::string& path) {
        SaveThroughDialog(window, "ctrl+s", "Save Picture", path, "save_picture_dialog");
    }
    // The window's drawing area shows exactly `picture`, pixel for pixel, once
    // the window has redrawn itself after the dialog over it closed.
    ::testing::AssertionResult DrawingAreaShows(unsigned long window, const Image& picture) {
        const ScreenRect area = DrawingArea(window);
        return WaitUntil([&] { return CountDifferentPixels(Grab(area), picture) == 0; }, 20,
                         "the drawing area showing the saved picture");
    }
};

// Dark pixels of text on the light menu bar.
int TextPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (p[0] < 110 && p[1] < 110 && p[2] < 110) ++count;
        }
    return count;
}

// The 3D view is the whole client below the menu bar: as wide as the window
// and down to its bottom edge. The lost-ray notice is at the menu bar's
// right end, where the menu titles never reach.
TEST_F(ViewerAdditionsGui, TheViewFillsTheClientBelowTheMenuBarBesideTheLostRayNotice) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect client = run.client;
    const ScreenRect view = DrawingArea(run.mainWindow);
    EXPECT_EQ(view.x, client.x);
    EXPECT_EQ(view.width, client.width);
    EXPECT_GT(view.y, client.y) << "the menu bar is above the view";
    EXPECT_EQ(view.y + view.height, client.y + client.height) << "nothing under the view";
    StillPicture(view);
    TakeScreenshot(ShotDirectory() + "/lost_ray_notice_screen.png");

    const int menuHeight = view.y - client.y;
    const int rightPart = client.width * 2 / 5;
    const ScreenRect menuRight = {client.x + client.width - rightPart, client.y, rightPart,
                                  menuHeight};
    EXPECT_TRUE(WaitUntil([&] { return TextPixels(Grab(menuRight)) > 50; }, 20,
                          "the lost-ray notice at the right of the menu bar"));
}

TEST_F(ViewerAdditionsGui, SavePictureWritesWhatTheMainAndASpotWindowShow) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    PressKeys("F4");
    const std::string mainPath = home + "/main.png";
    SavePictureAs(run.mainWindow, mainPath);
    ASSERT_FALSE(HasFatalFailure());
    Image saved;
    ASSERT_TRUE(ReadImageFile(mainPath, &saved));
    EXPECT_EQ(saved.width, run.client.width);
    Focus(run.mainWindow);
    EXPECT_TRUE(DrawingAreaShows(run.mainWindow, saved))
        << "the saved picture is not the 3D view under the menu bar";
    StillPicture(run.client, "save_picture_main_screen");

    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long f2 = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(f2, 0u);
    const ScreenRect f2Client = WindowRect(f2);
    Focus(f2);
    PressKeys("Up", 30);  // a defocused plane: rings of spots
    const std::string spotPath = home + "/f2.png";
    SavePictureAs(f2, spotPath);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadImageFile(spotPath, &saved));
    Focus(f2);
    EXPECT_TRUE(DrawingAreaShows(f2, saved)) << "the saved picture is not the spot diagram";
    StillPicture(f2Client, "save_picture_f2_screen");
    // The same picture as vectors.
    const std::string svgPath = home + "/f2.svg";
    SavePictureAs(f2, svgPath);
    ASSERT_FALSE(HasFatalFailure());
    const std::string svg = RunCapture("cat '" + svgPath + "'");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_GT(svg.size(), 20000u) << "hundreds of spots";
}

// How wide the strokes of one colour are: every run of that colour across a
// column and across a row is measured, and a line's width is the shorter way
// across it, so the smaller of the two medians is the width whichever way the
// lines run.
int StrokeWidth(const Image& image, int r, int g, int b) {
    auto isColour = [&](int x, int y) {
        const uint8_t* p = image.At(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    };
    auto medianRun = [&](int lines, int length, bool columns) {
        std::vector<int> runs;
        for (int i = 0; i < lines; ++i) {
            int run = 0;
            for (int j = 0; j <= length; ++j) {
                if (j < length && (columns ? isColour(i, j) : isColour(j, i))) {
                    ++run;
                } else if (run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
        }
        if (runs.empty()) return 0;
        std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
        return runs[runs.size() / 2];
    };
    return std::min(medianRun(image.width, image.height, true),
                    medianRun(image.height, image.width, false));
}

// Save Picture of the focused `window` at `scale` times its size (the size box
// lists the window's size first, then two to four times it), read back.
Image SavedAtScale(unsigned long window, const std::string& path, int scale) {
    Image saved;
    Focus(window);
    PressKeys("ctrl+s");
    const unsigned long dialog = WaitForWindow("Save Picture", 20);
    EXPECT_NE(dialog, 0u);
    if (!dialog || !WaitForFocus(dialog)) return saved;
    TypeText(path);
    PressKeys("alt+z");
    PressKeys("Home");
    if (scale > 1) PressKeys("Down", scale - 1);
    PressKeys("Return");
    EXPECT_TRUE(FileAppears(path, 60));
    EXPECT_TRUE(WaitForNoWindow("Save Picture"));
    EXPECT_TRUE(ReadImageFile(path, &saved));
    EXPECT_EQ(saved.width, scale * DrawingArea(window).width);
    RunCapture("cp '" + path + "' '" + ShotDirectory() + "/stroke_" +
               path.substr(path.rfind('/') + 1) + "'");
    return saved;
}

// Save Picture at four times the window's size widens the strokes with it:
// the magenta axis line, one pixel wide on the screen, is four pixels wide in
// the picture, and the primary's focus, a red point of five pixels, twenty.
TEST_F(ViewerAdditionsGui, APictureFourTimesTheWindowsSizeHasStrokesFourTimesAsWide) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* name;
        int scale;
        int axisLine, focusPoint;
    };
    const Case cases[] = {{"window_size.png", 1, 1, 5}, {"four_times.png", 4, 4, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image saved = SavedAtScale(run.mainWindow, home + "/" + c.name, c.scale);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(StrokeWidth(saved, 255, 0, 255), c.axisLine) << "the axis line";
        // The left third holds no other red: the primary is at the right.
        const Image left = Crop(saved, {0, 0, saved.width / 3, saved.height});
        const ScreenRect focus = ColourBox(left, 255, 0, 0);
        EXPECT_EQ(focus.width, c.focusPoint) << "the primary's focus";
        EXPECT_EQ(focus.height, c.focusPoint) << "the primary's focus";
    }
}

// The same in a spot window's picture: the marker crosses, one-pixel lines
// in ring 0's blue on the screen, are four pixels wide at four times the
// size, and the Airy circle's two-pixel green line about eight.
TEST_F(ViewerAdditionsGui, ASpotPictureFourTimesTheWindowsSizeHasStrokesFourTimesAsWide) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long f2 = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(f2, 0u);
    for (int scale : {1, 4}) {
        SCOPED_TRACE(scale);
        const Image saved =
            SavedAtScale(f2, home + "/f2_" + std::to_string(scale) + "x.png", scale);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(StrokeWidth(saved, 0, 0, 255), scale) << "the marker crosses";
        EXPECT_EQ(StrokeWidth(saved, 0, 255, 0), 2 * scale) << "the Airy circle";
    }
}

// A modal dialog's own loop draws the program's windows when they are uncovered:
// the File menu that was closed to open the Print dialog leaves no trace on the
// view while the dialog is up.
TEST_F(ViewerAdditionsGui, TheViewIsDrawnAgainBehindAModalDialog) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    // Where the File menu drops down over the view: its top left corner.
    const ScreenRect view = DrawingArea(run.mainWindow);
    const ScreenRect underTheMenu = {view.x + 10, view.y + 20, 150, 80};
    const Image before = StillPicture(underTheMenu);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kPrintItem));
    const unsigned long dialog = WaitForWindow("Print", 20);
    ASSERT_NE(dialog, 0u) << "no print dialog";
    EXPECT_TRUE(WaitUntil([&] { return Grab(underTheMenu).rgb == before.rgb; }, 10,
                          "the view under the closed File menu drawn again"));
    StillPicture({run.client.x, run.client.y, run.client.width, run.client.height},
                 "view_behind_print_dialog");
    Focus(dialog);
    PressKeys("Escape");
    EXPECT_TRUE(WaitForNoWindow("Print"));
}

TEST_F(ViewerAdditionsGui, PrintWritesAPdfWhoseFirstPageHoldsThePicture) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kPrintItem));
    const unsigned long dialog = WaitForWindow("Print", 20);
    ASSERT_NE(dialog, 0u) << "no print dialog";
    DrawnWindow(dialog, "print_dialog");
    Focus(dialog);
    PressKeys("Return");  // "Print to File (PDF)" is chosen when there is no printer
    const std::string pdf = home + "/Catoptrix.pdf";
    // The printer writes the file in place: it is whole once its trailer is.
    ASSERT_TRUE(FileEndsWith(pdf, "%%EOF", 30)) << "no PDF was written";
    const std::string page = ShotDirectory() + "/print_page";
    RunCapture("pdftoppm -r 60 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + page + "'");
    Image first;
    ASSERT_TRUE(ReadImageFile(page + ".png", &first));
    EXPECT_GT(first.height, first.width) << "a portrait page";
    // The 3D view: a large black field with the red primary and the cyan secondary.
    EXPECT_GT(CountColour(first, 0, 0, 0, 30), first.width * first.width / 3);
    EXPECT_GT(CountColour(first, 255, 0, 0, 90), 20) << "primary";
    EXPECT_GT(CountColour(first, 0, 255, 255, 90), 20) << "secondary";
}

// The images of a PDF as pdfimages lists them: size and encoding, a row each.
struct PdfImage {
    int width = 0, height = 0;
    std::string encoding;  // "image" (compressed without loss), "jpeg", ...
};
std::vector<PdfImage> PdfImages(const std::string& pdf) {
    std::istringstream rows(RunCapture("pdfimages -list '" + pdf + "'"));
    std::vector<PdfImage> images;
    std::string row;
    for (int header = 0; header < 2 && std::getline(rows, row); ++header) {}
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        std::string page, number, type, colour, components, bits;
        PdfImage image;
        if (fields >> page >> number >> type >> image.width >> image.height >> colour >>
            components >> bits >> image.encoding)
            images.push_back(image);
    }
    return images;
}

// Print to File (PDF) turns the page the way the picture prints larger,
// centres the picture under the title as wide as the margins allow, and
// keeps its pixels: the near-square start-up view stands on a portrait page,
// the view of a window twice as wide as tall lies across a landscape one, and
// each PDF holds the view at twice its size, compressed without loss.
TEST_F(ViewerAdditionsGui, PrintTurnsThePageToFitThePictureAndKeepsItsPixels) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* name;
        int windowWidth, windowHeight;  // 0: as the viewer opens
        bool landscape;
    };
    const Case cases[] = {{"print_start_up", 0, 0, false}, {"print_wide", 1000, 500, true}};
    const std::string pdf = home + "/Catoptrix.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windowWidth > 0) {
            Xdotool("windowsize " + std::to_string(run.mainWindow) + " " +
                    std::to_string(c.windowWidth) + " " + std::to_string(c.windowHeight));
            ASSERT_TRUE(WaitUntil([&] { return WindowRect(run.mainWindow).height < 600; }, 20,
                                  "the main window made wide"));
        }
        // The view's size once the window has settled: a resize reaches the
        // drawing area after the frame, later still on a busy machine.
        ScreenRect view = DrawingArea(run.mainWindow);
        for (int tries = 0; tries < 10; ++tries) {
            StillPicture(view);
            const ScreenRect settled = DrawingArea(run.mainWindow);
            if (settled.width == view.width && settled.height == view.height) break;
            view = settled;
        }
        unlink(pdf.c_str());
        AcceptPrintDialog(run.mainWindow);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FileEndsWith(pdf, "%%EOF", 30)) << "no PDF was written";
        ASSERT_TRUE(WaitForNoWindow("Print"));

        const std::vector<PdfImage> images = PdfImages(pdf);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].encoding, "image") << "the pixels compressed without loss";
        EXPECT_EQ(images[0].width, 2 * view.width);
        EXPECT_EQ(images[0].height, 2 * view.height);

        const std::string page = ShotDirectory() + "/" + c.name;
        RunCapture("pdftoppm -r 40 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + page + "'");
        Image first;
        ASSERT_TRUE(ReadImageFile(page + ".png", &first));
        EXPECT_EQ(first.width > first.height, c.landscape) << first.width << " x " << first.height;
        // The black field of the view, below the title.
        const int titleBand = first.height / 12;
        const ScreenRect field =
            ColourBox(Crop(first, {0, titleBand, first.width, first.height - titleBand}), 0, 0, 0);
        EXPECT_GT(field.width, first.width * 85 / 100) << "as wide as the margins allow";
        const int left = field.x, right = first.width - field.x - field.width;
        EXPECT_NEAR(left, right, 2) << "centred across the page";
    }
}

TEST_F(ViewerAdditionsGui, HelpListsEveryBindingWithTheColoursAndSaysWhatItIs) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kHelpMenu, kKeysAndMouseItem));
    const unsigned long keys = WaitForWindow("Keys and Mouse", 20);
    ASSERT_NE(keys, 0u) << "no Keys and Mouse window";
    DrawnWindow(keys, "help_keys");
    const std::string text = CopiedText(keys, "ctrl+a ctrl+c");
    for (const char* binding : {"Left, Right, Up, Down",
                                "M / m",
                                "mouse wheel",
                                "X / x",
                                "Y / y",
                                "Z / z",
                                "left-button drag",
                                "Home",
                                "F1",
                                "F2",
                                "F3",
                                "F4",
                                "Escape",
                                "Ctrl+S",
                                "spot diagram",
                                "observation plane",
                                "by field",
                                "primary",
                                "quaternary",
                                "Airy circle of F1",
                                "Airy circle of F2",
                                "crosses",
                                "display bundle"})
        EXPECT_NE(text.find(binding), std::string::npos) << binding;

    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kHelpMenu, kAboutItem));
    const unsigned long about = WaitForWindow("About Catoptrix", 20);
    ASSERT_NE(about, 0u) << "no About box";
    DrawnWindow(about, "help_about");
    Focus(about);
    PressKeys("Return");
    EXPECT_TRUE(WaitForNoWindow("About Catoptrix"));
}

TEST_F(ViewerAdditionsGui, TheWheelZoomsHomeResetsEverythingAndCColoursByField) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    // The 3D view below the menu bar.
    const ScreenRect view = DrawingArea(run.mainWindow);
    Focus(run.mainWindow);
    const Image start = StillPicture(view, "additions_start");
    const int cx = view.x + view.width / 2, cy = view.y + view.height / 2;
    Xdotool("mousemove --sync " + std::to_string(cx) + " " + std::to_string(cy));
    Xdotool("click --repeat 10 --delay 30 4");  // away from the user: closer, as m
    const ScreenRect normal = ColourBox(start, 255, 0, 0);
    const Image zoomedIn = ChangedPicture(start, view, "additions_wheel_in");
    const ScreenRect large = ColourBox(zoomedIn, 255, 0, 0);
    EXPECT_NEAR(double(large.height) / normal.height, 1.2190, 0.03);
    Xdotool("click --repeat 10 --delay 30 5");
    const Image zoomedBack = ChangedPicture(zoomedIn, view);
    EXPECT_LE(CountDifferentPixels(zoomedBack, start), 40);

    TypeText("YYYYYYXXXXZZ");
    PressKeys("Right", 6);
    TypeText("MMM");
    const Image moved = ChangedPicture(zoomedBack, view, "additions_moved");
    EXPECT_GT(CountDifferentPixels(moved, start), 500);
    PressKeys("Home");
    const Image reset = ChangedPicture(moved, view, "additions_home");
    EXPECT_LE(CountDifferentPixels(reset, start), 40);

    PressKeys("F4");
    const Image byRing = ChangedPicture(reset, view, "additions_by_ring");
    EXPECT_EQ(CountColour(byRing, 181, 116, 252, 12), 0);
    TypeText("c");
    const Image byField = ChangedPicture(byRing, view, "additions_by_field");
    EXPECT_GT(CountColour(byField, 181, 116, 252, 12), 5) << "the 2' field in violet";
    TypeText("c");
    EXPECT_EQ(CountDifferentPixels(ChangedPicture(byField, view), byRing), 0);
}

}  // namespace
