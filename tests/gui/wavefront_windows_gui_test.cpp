// The Wavefront and "PSF and MTF" windows in the real viewer: each opens from
// the Windows menu and draws its figures; Edit > "Copy Figures" gives the
// report tool's --wavefront figures to the last bit on the nominal planes, and
// its through-focus figures on a plane the Spot Matrix moved to; a design
// typed in the design dialog reaches them as the report tool computes that
// design from its file; Save Picture writes the window's figure.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/gui/viewer_session.h"

#ifndef CATOPTRIX_REPORT_TOOL
#error "CATOPTRIX_REPORT_TOOL must name the report tool"
#endif

namespace {

// Windows > "Wavefront" and "PSF and MTF", after "Design Report".
constexpr int kWavefrontItem = 5;
constexpr int kPsfMtfItem = 6;

using Table = std::vector<std::vector<std::string>>;

// Tab-separated text as rows of cells (blank lines left out).
Table Cells(const std::string& text) {
    Table rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// One row of the Wavefront window's Copy Figures.
struct FieldRow {
    int bundle = 0, lit = 0, blocked = 0;
    double rms = 0, pv = 0, rmsNoTilt = 0, pvNoTilt = 0, strehl = 0;
    double offset = 0;  // the plane's, from the nominal plane (R)
};
// Keyed by focus name and bundle.
using FieldRows = std::map<std::pair<std::string, int>, FieldRow>;

FieldRows WavefrontRows(const std::string& text) {
    FieldRows rows;
    for (const std::vector<std::string>& c : Cells(text)) {
        if (c.size() != 12 || c[0] == "focus") continue;
        FieldRow r;
        r.bundle = std::stoi(c[2]);
        r.lit = std::stoi(c[3]);
        r.blocked = std::stoi(c[4]);
        r.rms = std::stod(c[5]);
        r.pv = std::stod(c[6]);
        r.rmsNoTilt = std::stod(c[7]);
        r.pvNoTilt = std::stod(c[8]);
        r.strehl = std::stod(c[9]);
        r.offset = std::stod(c[11]);
        rows[{c[0], r.bundle}] = r;
    }
    return rows;
}

nlohmann::json ReportWavefront(const std::string& arguments = "") {
    return nlohmann::json::parse(RunCapture(CATOPTRIX_REPORT_TOOL " --wavefront --json --quiet " +
                                            arguments + " 2>/dev/null"))["wavefront"];
}

// Every field of the report's JSON against the window's rows, to the bit.
void ExpectRowsAreTheReports(const FieldRows& rows, const nlohmann::json& report) {
    int compared = 0;
    for (const char* focus : {"F1", "F2"}) {
        for (const nlohmann::json& f : report[focus]["fields"]) {
            const int bundle = f["bundle"].get<int>();
            const auto row = rows.find({focus, bundle});
            ASSERT_NE(row, rows.end()) << focus << " bundle " << bundle << " not in the window";
            const FieldRow& r = row->second;
            EXPECT_EQ(r.lit, f["reached"].get<int>()) << focus << " " << bundle;
            EXPECT_EQ(r.blocked, f["blocked"].get<int>()) << focus << " " << bundle;
            EXPECT_EQ(r.rms, f["rmsWaves"].get<double>()) << focus << " " << bundle;
            EXPECT_EQ(r.pv, f["pvWaves"].get<double>()) << focus << " " << bundle;
            EXPECT_EQ(r.rmsNoTilt, f["rmsNoTiltWaves"].get<double>()) << focus << " " << bundle;
            EXPECT_EQ(r.pvNoTilt, f["pvNoTiltWaves"].get<double>()) << focus << " " << bundle;
            EXPECT_EQ(r.strehl, f["strehl"].get<double>()) << focus << " " << bundle;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 10) << "five field bundles at each focus";
}

// The PSF and MTF window's Copy Figures of F2's bundle `bundle` at `arcmin`
// against the report's JSON of that field, to the bit: Strehl ratio,
// encircled energy and the MTF row by row.
void ExpectChosenIsTheReports(const Table& cells, const nlohmann::json& report, int bundle,
                              double arcmin) {
    ASSERT_GE(cells.size(), 4u);
    ASSERT_EQ(cells[1].size(), 9u);
    EXPECT_EQ(cells[1][0], "F2");
    EXPECT_EQ(std::stod(cells[1][1]), arcmin);
    EXPECT_EQ(std::stoi(cells[1][2]), bundle);
    nlohmann::json field;
    for (const nlohmann::json& f : report["F2"]["fields"])
        if (f["bundle"].get<int>() == bundle) field = f;
    ASSERT_FALSE(field.is_null());
    EXPECT_EQ(std::stod(cells[1][1]), field["fieldAngleArcmin"].get<double>());
    EXPECT_EQ(std::stod(cells[1][3]), field["strehl"].get<double>());
    const nlohmann::json& energy = field["encircledEnergy"];
    EXPECT_EQ(std::stod(cells[1][4]), energy["diffraction"]["r50R"].get<double>());
    EXPECT_EQ(std::stod(cells[1][5]), energy["diffraction"]["r80R"].get<double>());
    EXPECT_EQ(std::stod(cells[1][6]), energy["geometric"]["r50R"].get<double>());
    EXPECT_EQ(std::stod(cells[1][7]), energy["geometric"]["r80R"].get<double>());
    EXPECT_EQ(std::stod(cells[1][8]), 0.0) << "on the nominal plane";
    // The MTF, row by row: frequency, tangential, sagittal and the limits of
    // the same obscured pupil.
    const nlohmann::json& mtf = field["mtf"];
    const size_t points = mtf["frequencyCyclesPerR"].size();
    ASSERT_EQ(cells.size(), 3 + points);
    for (size_t k = 0; k < points; ++k) {
        const std::vector<std::string>& row = cells[3 + k];
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(std::stod(row[0]), mtf["frequencyCyclesPerR"][k].get<double>()) << k;
        EXPECT_EQ(std::stod(row[2]), mtf["tangential"][k].get<double>()) << k;
        EXPECT_EQ(std::stod(row[3]), mtf["sagittal"][k].get<double>()) << k;
        EXPECT_EQ(std::stod(row[4]), mtf["limitTangential"][k].get<double>()) << k;
        EXPECT_EQ(std::stod(row[5]), mtf["limitSagittal"][k].get<double>()) << k;
    }
    // The limit starts at 1.
    EXPECT_EQ(std::stod(cells[3][4]), 1.0);
}

// Pixels whose channels differ by more than 40: the colour scale's blues
// and reds, not the figure's black, greys and white.
int ColouredPixels(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40;
        }
    }
    return n;
}

// Of the half million pixels of a saved figure, so few may differ from the
// screen; a figure that is not the window's differs in a hundred thousand.
constexpr int kBlendedPixels = 50;

// The PNG a Save Picture wrote is the window's figure, pixel for pixel,
// somewhere in the window's area (under its menu bar and controls).
void ExpectSavedPictureIsTheWindows(const std::string& path, unsigned long window) {
    Image saved;
    ASSERT_TRUE(ReadImageFile(path, &saved)) << path;
    EXPECT_GT(ColouredPixels(saved), 2000) << "a blank picture";
    // A map's cells are filled rectangles at fractional places: where two
    // cells meet, the window's backing store and the picture's image may
    // blend a pixel a level apart.
    EXPECT_TRUE(WindowShowsPicture(window, saved, kBlendedPixels))
        << "the PNG is not the window's figure";
}

class WavefrontWindowsGui : public ViewerInTemporaryHome {
  protected:
    unsigned long OpenFromMenu(int item, const std::string& title) {
        Focus(run.mainWindow);
        if (!ChooseMenu(run.mainWindow, kWindowsMenu, item)) return 0;
        return WaitForWindow(title, 30);
    }
    // Copy Figures, once the text shows what `holds` asks.
    std::string CopyOnce(unsigned long window, const std::function<bool(const std::string&)>& holds,
                         const std::string& what) {
        std::string text;
        EXPECT_TRUE(WaitUntil(
            [&] {
                text = CopiedText(window, "ctrl+c");
                return holds(text);
            },
            60, what));
        return text;
    }
};

TEST_F(WavefrontWindowsGui, WavefrontWindowShowsTheReportsFiguresAndFollowsTheMatrixPlane) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long window = OpenFromMenu(kWavefrontItem, "Wavefront");
    ASSERT_NE(window, 0u) << "no Wavefront window";
    const Image shown = DrawnWindow(window, "wavefront_window_nominal");
    // Ten OPD maps in the diverging scale, their bars beside them.
    EXPECT_GT(ColouredPixels(shown), 10000) << "no OPD map on the screen";

    const FieldRows nominal = WavefrontRows(CopiedText(window, "ctrl+c"));
    const nlohmann::json report = ReportWavefront();
    ExpectRowsAreTheReports(nominal, report);
    ASSERT_FALSE(HasFatalFailure());
    // The on-axis bundle's paths are equal by construction: its Strehl
    // ratio is 1 to rounding, and the outer fields' at F1 far below it.
    EXPECT_NEAR(nominal.at({"F2", 0}).strehl, 1.0, 1e-9);
    EXPECT_LT(nominal.at({"F1", 4}).strehl, 0.5);

    // Two steps of the Spot Matrix move F2 two sweep steps beyond its focus:
    // the window then gives the report's through-focus figures of that plane.
    const unsigned long matrix = OpenFromMenu(kSpotMatrixItem, "Spot Matrix");
    ASSERT_NE(matrix, 0u) << "no Spot Matrix window";
    Focus(matrix);
    PressKeys("Down", 2);
    const FieldRows moved = WavefrontRows(CopyOnce(
        window,
        [&](const std::string& text) {
            const FieldRows rows = WavefrontRows(text);
            return rows.count({"F2", 0}) &&
                   rows.at({"F2", 0}).strehl != nominal.at({"F2", 0}).strehl;
        },
        "the F2 figures on the moved plane"));
    ASSERT_EQ(moved.size(), 10u);
    int checked = 0;
    for (const nlohmann::json& f : report["F2"]["fields"]) {
        const std::vector<double> offsets =
            f["throughFocus"]["offsetsR"].get<std::vector<double>>();
        const size_t middle = offsets.size() / 2;
        ASSERT_EQ(offsets[middle], 0.0);
        const int bundle = f["bundle"].get<int>();
        EXPECT_EQ(moved.at({"F2", bundle}).offset, offsets[middle + 2]) << "bundle " << bundle;
        EXPECT_EQ(moved.at({"F2", bundle}).strehl,
                  f["throughFocus"]["strehl"][middle + 2].get<double>())
            << "bundle " << bundle;
        EXPECT_EQ(moved.at({"F2", bundle}).rmsNoTilt,
                  f["throughFocus"]["rmsWaves"][middle + 2].get<double>())
            << "bundle " << bundle;
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    // F1 stays where it was.
    EXPECT_EQ(moved.at({"F1", 4}).strehl, nominal.at({"F1", 4}).strehl);
    EXPECT_EQ(moved.at({"F1", 4}).offset, 0.0);
    ChangedPicture(shown, WindowRect(window), "wavefront_window_f2_two_steps");

    // Save Picture: the window's figure as PNG, and as SVG.
    SaveThroughDialog(window, "ctrl+s", "Save Picture", home + "/wavefront.png");
    ASSERT_FALSE(HasFatalFailure());
    ExpectSavedPictureIsTheWindows(home + "/wavefront.png", window);
    SaveThroughDialog(window, "ctrl+s", "Save Picture", home + "/wavefront.svg");
    ASSERT_FALSE(HasFatalFailure());
    std::ifstream svg(home + "/wavefront.svg");
    std::stringstream svgText;
    svgText << svg.rdbuf();
    EXPECT_NE(svgText.str().find("<svg"), std::string::npos);
}

TEST_F(WavefrontWindowsGui, PsfAndMtfWindowShowsTheReportsCurvesOfTheChosenBundle) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long window = OpenFromMenu(kPsfMtfItem, "PSF and MTF");
    ASSERT_NE(window, 0u) << "no PSF and MTF window";
    const Image shown = DrawnWindow(window, "psf_mtf_window");
    EXPECT_GT(ColouredPixels(shown), 10000) << "no PSF on the screen";

    // The box starts on F2's outermost field, the 2' bundle (4).
    ExpectChosenIsTheReports(Cells(CopiedText(window, "ctrl+c")), ReportWavefront(), 4, 2.0);
    ASSERT_FALSE(HasFatalFailure());

    SaveThroughDialog(window, "ctrl+s", "Save Picture", home + "/psf.png");
    ASSERT_FALSE(HasFatalFailure());
    ExpectSavedPictureIsTheWindows(home + "/psf.png", window);
}

// A tertiary moved in the design dialog reaches the window, and its figures
// are the report tool's for the design saved from the viewer.
TEST_F(WavefrontWindowsGui, ATypedDesignChangeReachesTheWavefrontWindow) {
    StartViewer(&run, true, nullptr, "1280x1024",
                {"--design", CATOPTRIX_DESIGNS_DIR "/long-relay.toml"});
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long window = OpenFromMenu(kWavefrontItem, "Wavefront");
    ASSERT_NE(window, 0u) << "no Wavefront window";
    const std::string before = CopiedText(window, "ctrl+c");
    ASSERT_FALSE(WavefrontRows(before).empty());

    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kDesignItem));
    const unsigned long dialog = WaitForWindow("Design", 20);
    ASSERT_NE(dialog, 0u) << "no design dialog";
    Focus(dialog);
    // F1 z has the focus; three tabs on is the tertiary's vertex.
    PressKeys("Tab Tab Tab ctrl+a");
    TypeText("1.45");
    PressKeys("Return");
    const std::string after = CopyOnce(
        window, [&](const std::string& text) { return !text.empty() && text != before; },
        "the figures of the changed design");
    DrawnWindow(window, "wavefront_window_tertiary_1_45");

    SaveDesignThroughMenu(run.mainWindow, home + "/changed.toml");
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowsAreTheReports(WavefrontRows(after),
                            ReportWavefront("--design '" + home + "/changed.toml'"));
}

// The outermost field typed anew in the design dialog reaches the PSF and
// MTF window, whose figures are then the report tool's for the saved design.
TEST_F(WavefrontWindowsGui, ATypedFieldAngleReachesThePsfAndMtfWindow) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long window = OpenFromMenu(kPsfMtfItem, "PSF and MTF");
    ASSERT_NE(window, 0u) << "no PSF and MTF window";
    DrawnWindow(window);

    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kDesignItem));
    const unsigned long dialog = WaitForWindow("Design", 20);
    ASSERT_NE(dialog, 0u) << "no design dialog";
    Focus(dialog);
    // F1 z has the focus; eleven tabs on is the fifth field's angle.
    PressKeys("Tab", 11);
    PressKeys("ctrl+a");
    TypeText("1.8");
    PressKeys("Return");
    const std::string text = CopyOnce(
        window,
        [](const std::string& t) {
            const Table cells = Cells(t);
            return cells.size() > 1 && cells[1].size() == 9 && std::stod(cells[1][1]) == 1.8;
        },
        "the PSF window on the 1.8' field");
    DrawnWindow(window, "psf_mtf_window_field_1_8");

    SaveDesignThroughMenu(run.mainWindow, home + "/field.toml");
    ASSERT_FALSE(HasFatalFailure());
    ExpectChosenIsTheReports(Cells(text), ReportWavefront("--design '" + home + "/field.toml'"), 4,
                             1.8);
}

bool Intersect(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The Strehl ratio of the chosen bundle in the PSF and MTF window's figures.
double ChosenStrehl(const std::string& text) {
    const Table cells = Cells(text);
    return cells.size() > 1 && cells[1].size() == 9 ? std::stod(cells[1][3]) : NAN;
}

// With both spot windows open, the two windows open clear of them on both
// screens, and follow the F2 spot window through focus and back; Print
// writes the window's page through the print dialog.
class WavefrontWindowsBesideSpots : public WavefrontWindowsGui,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(WavefrontWindowsBesideSpots, OpenClearOfTheSpotWindowsAndFollowTheirPlanes) {
    StartViewer(&run, true, nullptr, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long f2 = OpenFromMenu(kF2SpotItem, "F2 Spot Diagram");
    const unsigned long f1 = OpenFromMenu(kF1SpotItem, "F1 Spot Diagram");
    ASSERT_NE(f1, 0u);
    ASSERT_NE(f2, 0u);
    const ScreenRect spots[2] = {OuterRect(f1, WindowRect(f1)), OuterRect(f2, WindowRect(f2))};
    const unsigned long wavefront = OpenFromMenu(kWavefrontItem, "Wavefront");
    const unsigned long psf = OpenFromMenu(kPsfMtfItem, "PSF and MTF");
    ASSERT_NE(wavefront, 0u);
    ASSERT_NE(psf, 0u);
    for (unsigned long window : {wavefront, psf}) {
        DrawnWindow(window);
        const ScreenRect outer = OuterRect(window, WindowRect(window));
        for (const ScreenRect& spot : spots)
            EXPECT_FALSE(Intersect(outer, spot))
                << "a window at " << outer.x << ", " << outer.y << " (" << outer.width << " x "
                << outer.height << ") meets a spot window at " << spot.x << ", " << spot.y;
    }
    TakeScreenshot(ShotDirectory() + "/wavefront_windows_beside_spots_" + GetParam() + ".png");

    const double nominal = ChosenStrehl(CopiedText(psf, "ctrl+c"));
    EXPECT_GT(nominal, 0.9) << "F2's 2' field is diffraction limited";
    Focus(f2);
    const ScreenRect f2Plot = DrawingArea(f2);
    const Image before = StillPicture(f2Plot);
    PressKeys("Up", 12);
    ChangedPicture(before, f2Plot);
    // Twelve of its steps inside the focus move the 2' field's image a little
    // towards its own best plane, which lies inside the nominal one.
    const double inside = ChosenStrehl(CopyOnce(
        psf, [&](const std::string& t) { return ChosenStrehl(t) != nominal; },
        "the PSF window following the F2 spot window inside the focus"));
    EXPECT_GT(inside, nominal);
    Focus(f2);
    PressKeys("r");
    EXPECT_EQ(ChosenStrehl(CopyOnce(
                  psf, [&](const std::string& t) { return ChosenStrehl(t) == nominal; },
                  "the PSF window back at the nominal plane")),
              nominal);

    const std::string pdf = home + "/PSF and MTF.pdf";
    unlink(pdf.c_str());
    AcceptPrintDialog(psf);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(FileEndsWith(pdf, "%%EOF", 30)) << "no PDF was written";
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, WavefrontWindowsBesideSpots,
                         ::testing::Values("1280x1024", "1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name[name.find('x')] = '_';
                             return name;
                         });

}  // namespace
