// The Spot Matrix window in the real viewer: it opens from the Windows menu,
// each panel holds the spots of its bundle (rays less the lost ones), the F2
// row is diffraction limited at every field, a row follows its spot window
// through focus, best focus brings the on-axis row back to nominal, and Save
// Picture writes the window's figure as PNG and SVG.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/viewer_session.h"

#ifndef CATOPTRIX_REPORT_TOOL
#error "CATOPTRIX_REPORT_TOOL must name the report tool"
#endif

namespace {

// One line of Edit > "Copy Figures": a panel's figures.
struct PanelFigures {
    std::string focus, bundle;
    double offset = 0, step = 0;
    int rays = 0, spots = 0;
    double rms = 0, geo = 0, rmsInAiry = 0, geoInAiry = 0, airy = 0;
};

std::vector<PanelFigures> CopyFigures(unsigned long matrix) {
    Focus(matrix);
    PressKeys("ctrl+c");
    Pause(0.3);
    std::istringstream text(RunCapture("xclip -o -selection clipboard 2>/dev/null"));
    std::vector<PanelFigures> panels;
    std::string line;
    std::getline(text, line);  // the header
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        PanelFigures p;
        std::string cell;
        std::vector<std::string> cells;
        while (std::getline(fields, cell, '\t')) cells.push_back(cell);
        if (cells.size() != 11) continue;
        p.focus = cells[0];
        p.bundle = cells[1];
        p.offset = std::stod(cells[2]);
        p.step = std::stod(cells[3]);
        p.rays = std::stoi(cells[4]);
        p.spots = std::stoi(cells[5]);
        p.rms = std::stod(cells[6]);
        p.geo = std::stod(cells[7]);
        p.rmsInAiry = std::stod(cells[8]);
        p.geoInAiry = std::stod(cells[9]);
        p.airy = std::stod(cells[10]);
        panels.push_back(p);
    }
    return panels;
}

class SpotMatrixGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    TemporaryHome temporaryHome;
    const std::string& home = temporaryHome.path;
    ViewerRun run;
};

TEST_F(SpotMatrixGui, ShowsEveryBundleFollowsTheSpotWindowAndFindsBestFocus) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kSpotMatrixItem));
    const unsigned long matrix = WaitForWindow("Spot Matrix", 20);
    ASSERT_NE(matrix, 0u) << "no Spot Matrix window";
    const ScreenRect area = WindowRect(matrix);
    Focus(matrix);
    const Image nominal = StillPicture(area, "spot_matrix_nominal");

    // Six panels a row; 7 rings of 16 rays a bundle, of which the start-up
    // trace loses the 16 chief rays of the 0.5' field.
    std::vector<PanelFigures> panels = CopyFigures(matrix);
    ASSERT_EQ(panels.size(), 12u);
    const int expectedSpots[6] = {112, 112, 96, 112, 112, 112};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(panels[i].focus, i < 6 ? "F1" : "F2");
        EXPECT_EQ(panels[i].rays, 112) << panels[i].bundle;
        EXPECT_EQ(panels[i].spots, expectedSpots[i % 6]) << panels[i].focus << panels[i].bundle;
        EXPECT_EQ(panels[i].offset, 0.0);
    }
    EXPECT_EQ(panels[8].bundle, "0.5\u2032 field");
    // The same counts as the report tool's tables of the nominal planes: the
    // line of each bundle under its focus reads "spots/rays".
    const std::string report = RunCapture(CATOPTRIX_REPORT_TOOL " 2>/dev/null");
    for (const PanelFigures& p : panels) {
        const size_t focus = report.find("\n" + p.focus + "  Airy radius");
        ASSERT_NE(focus, std::string::npos) << p.focus;
        const size_t line = report.find("\n  " + p.bundle + " ", focus);
        ASSERT_NE(line, std::string::npos) << p.focus << " " << p.bundle;
        const std::string counts = std::to_string(p.spots) + "/" + std::to_string(p.rays);
        EXPECT_EQ(report.substr(line, report.find('\n', line + 1) - line).find(counts) !=
                      std::string::npos,
                  true)
            << p.focus << " " << p.bundle << ": " << counts;
    }
    // F2 is diffraction limited over the whole field: every RMS radius is
    // below the Airy radius (8.33e-6 R at N = 2.73).
    for (int i = 6; i < 12; ++i) {
        EXPECT_LT(panels[i].rmsInAiry, 1.0) << panels[i].bundle;
        EXPECT_NEAR(panels[i].airy, 8.333842114098158e-06, 1e-11);
    }

    const double nominalRms = panels[6].rmsInAiry;

    // The F2 row follows the F2 spot window's plane through focus.
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long f2 = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(f2, 0u);
    Focus(f2);
    PressKeys("Up", 12);
    Pause(0.5);
    panels = CopyFigures(matrix);
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_EQ(panels[0].offset, 0.0) << "the F1 row stays";
    EXPECT_LT(panels[6].offset, 0.0) << "Up moves the plane towards the mirror";
    EXPECT_GT(panels[6].rmsInAiry, 10 * nominalRms + 0.02) << "a defocused spot";
    const Image inside = StillPicture(area, "spot_matrix_defocus");
    const ScreenRect f2Row = {0, area.height / 2, area.width, area.height / 3};
    EXPECT_GT(CountDifferentPixels(Crop(inside, f2Row), Crop(nominal, f2Row)), 200);
    Focus(f2);
    PressKeys("Down", 12);
    Pause(0.5);
    panels = CopyFigures(matrix);
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_LT(std::fabs(panels[6].offset), 1e-12) << "back at the nominal plane";
    // "Close" from the spot window's menu: it no longer covers the matrix.
    ASSERT_TRUE(ChooseMenu(f2, kFileMenu, kSpotCloseItem));
    Pause(0.5);

    // Five steps beyond the focus from the matrix's own keys, then best focus
    // for the on-axis bundle: within a step of nominal.
    Focus(matrix);
    PressKeys("Down", 5);
    Pause(0.3);
    panels = CopyFigures(matrix);
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_NEAR(panels[6].offset, 5 * panels[6].step, panels[6].step * 1e-3);
    PressKeys("b");
    Pause(0.5);
    panels = CopyFigures(matrix);
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_LE(std::fabs(panels[6].offset), panels[6].step) << "best focus of the display bundle";
    StillPicture(area, "spot_matrix_best_focus");

    // Save Picture: the figure as PNG (the window's own pixels) and as SVG.
    for (const char* name : {"matrix.png", "matrix.svg"}) {
        Focus(matrix);
        PressKeys("ctrl+s");
        ASSERT_NE(WaitForWindow("Save Picture", 20), 0u);
        Pause(0.5);
        TypeText(home + "/" + name);
        PressKeys("Return");
        ASSERT_TRUE(FileAppears(home + "/" + name, 20)) << name;
    }
    Image saved;
    ASSERT_TRUE(ReadImageFile(home + "/matrix.png", &saved));
    Focus(matrix);
    const Image screen = StillPicture(area);
    bool found = false;
    for (int dy = 0; dy + saved.height <= area.height && !found; ++dy)
        for (int dx = 0; dx + saved.width <= area.width && dx <= 12 && !found; ++dx)
            found =
                CountDifferentPixels(Crop(screen, {dx, dy, saved.width, saved.height}), saved) == 0;
    EXPECT_TRUE(found) << "the PNG is not the window's figure";
    std::ifstream svg(home + "/matrix.svg");
    std::stringstream svgText;
    svgText << svg.rdbuf();
    EXPECT_NE(svgText.str().find("<svg"), std::string::npos);
}

}  // namespace
