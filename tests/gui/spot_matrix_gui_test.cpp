// The Spot Matrix window in the real viewer: it opens from the Windows menu,
// each panel holds the spots of its bundle (rays less the lost ones), the F2
// row is diffraction limited at every field, a row follows its spot window
// through focus, best focus brings the on-axis row back to nominal, Save
// Picture writes the window's figure as PNG and SVG, and the spots on the
// screen are as many as the report tool counts.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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
    std::istringstream text(CopiedText(matrix, "ctrl+c"));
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

// The figures copied once they show what `holds` asks: the matrix follows a
// plane moved elsewhere as soon as it has handled the keys, which a loaded
// machine can take a while to do.
std::vector<PanelFigures> FiguresOnce(unsigned long matrix,
                                      const std::function<bool(const PanelFigures&)>& holds,
                                      const std::string& what) {
    std::vector<PanelFigures> panels;
    EXPECT_TRUE(WaitUntil(
        [&] {
            panels = CopyFigures(matrix);
            return panels.size() == 12u && holds(panels[6]);
        },
        30, what))
        << "; the on-axis F2 panel last read at offset "
        << (panels.size() == 12u ? panels[6].offset : 0.0) << " in steps of "
        << (panels.size() == 12u ? panels[6].step : 0.0);
    return panels;
}

// The plot squares of the figure, row by row and left to right, found from
// their grey frames: the only upright lines in the figure longer than
// `minimumSide` pixels. Each square is given without its frame.
std::vector<ScreenRect> PlotSquares(const Image& figure, int minimumSide) {
    auto isFrame = [&](int x, int y) {
        const uint8_t* p = figure.At(x, y);
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        return hi - lo <= 3 && lo >= 110 && hi <= 225;
    };
    struct Edge {
        int x, top, bottom;
    };
    std::vector<Edge> edges;
    for (int x = 0; x < figure.width; ++x) {
        for (int y = 0; y < figure.height;) {
            int end = y;
            while (end < figure.height && isFrame(x, end)) ++end;
            if (end - y >= minimumSide) edges.push_back({x, y, end});
            y = std::max(end, y + 1);
        }
    }
    // Rows by the height of their top edges; left and right edges alternate.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return a.top + 3 < b.top || (std::abs(a.top - b.top) <= 3 && a.x < b.x);
    });
    // An edge that falls between two pixel columns shows in both.
    std::vector<Edge> lines;
    for (const Edge& e : edges)
        if (lines.empty() || std::abs(lines.back().top - e.top) > 3 || e.x - lines.back().x > 2)
            lines.push_back(e);
    edges = lines;
    std::vector<ScreenRect> squares;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const Edge& l = edges[i];
        const Edge& r = edges[i + 1];
        if (std::abs(l.top - r.top) > 3) return {};  // not a grid of squares
        squares.push_back({l.x + 3, l.top + 3, r.x - l.x - 6, l.bottom - l.top - 6});
    }
    return squares;
}

// Connected groups (8-neighbours) of pixels within `tolerance` of a colour.
int CountBlobs(const Image& image, int r, int g, int b, int tolerance) {
    auto matches = [&](int x, int y) {
        const uint8_t* p = image.At(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    };
    std::vector<char> seen(size_t(image.width) * image.height, 0);
    int blobs = 0;
    for (int y0 = 0; y0 < image.height; ++y0)
        for (int x0 = 0; x0 < image.width; ++x0) {
            if (seen[size_t(y0) * image.width + x0] || !matches(x0, y0)) continue;
            std::vector<std::pair<int, int>> stack = {{x0, y0}};
            seen[size_t(y0) * image.width + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= image.width || v >= image.height) continue;
                        char& s = seen[size_t(v) * image.width + u];
                        if (s || !matches(u, v)) continue;
                        s = 1;
                        stack.push_back({u, v});
                    }
            }
            ++blobs;
        }
    return blobs;
}

// The plane of smallest RMS radius of the 2' field at F2, from the nominal
// plane: the report tool's through-focus table gives -5.397e-06 R (the field's
// curvature), 2.9 of the matrix's default steps of 1.866e-06 R.
constexpr double kOutermostFieldBestF2 = -5.397e-06;

// The spot windows' colours of rings 0 to 6 of an off-axis bundle, in bytes:
// blue, red, cyan, magenta, tan, pale yellow, pink.
struct RingShade {
    int ring, r, g, b;
};
constexpr RingShade kRingShades[] = {{0, 0, 0, 255},    {1, 255, 0, 0},     {2, 0, 255, 255},
                                     {3, 255, 0, 255},  {4, 218, 162, 126}, {5, 248, 244, 135},
                                     {6, 240, 142, 142}};
// What the matrix drew before it took the spot windows' colours: ring 1 a
// mid blue, the rim red (ring 0's dark grey is left out: on black it is what
// antialiasing makes of any colour).
constexpr RingShade kOldShades[] = {{1, 31, 89, 204}, {6, 204, 25, 25}};

class SpotMatrixGui : public ViewerInTemporaryHome {
  protected:
    // Starts the viewer and opens the Spot Matrix from the Windows menu.
    void OpenMatrix() {
        StartViewer(&run, true);
        ASSERT_FALSE(HasFatalFailure());
        Focus(run.mainWindow);
        ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kSpotMatrixItem));
        matrix = WaitForWindow("Spot Matrix", 20);
        ASSERT_NE(matrix, 0u) << "no Spot Matrix window";
    }
    unsigned long matrix = 0;
};

TEST_F(SpotMatrixGui, ShowsEveryBundleFollowsTheSpotWindowAndFindsBestFocus) {
    OpenMatrix();
    ASSERT_FALSE(HasFatalFailure());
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
    const ScreenRect f2Plot = DrawingArea(f2);
    const Image f2Nominal = StillPicture(f2Plot);
    // The spot window moves its plane in steps of its own: its picture says
    // when it has taken all twelve.
    PressKeys("Up", 12);
    ChangedPicture(f2Nominal, f2Plot);
    panels = FiguresOnce(
        matrix, [](const PanelFigures& p) { return p.offset < 0; }, "the F2 row inside the focus");
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_EQ(panels[0].offset, 0.0) << "the F1 row stays";
    EXPECT_LT(panels[6].offset, 0.0) << "Up moves the plane towards the mirror";
    EXPECT_GT(panels[6].rmsInAiry, 10 * nominalRms + 0.02) << "a defocused spot";
    const Image inside = ChangedPicture(nominal, area, "spot_matrix_defocus");
    const ScreenRect f2Row = {0, area.height / 2, area.width, area.height / 3};
    EXPECT_GT(CountDifferentPixels(Crop(inside, f2Row), Crop(nominal, f2Row)), 200);
    Focus(f2);
    PressKeys("Down", 12);
    panels = FiguresOnce(
        matrix, [](const PanelFigures& p) { return std::fabs(p.offset) < 1e-3 * p.step; },
        "the F2 row back at the nominal plane");
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_LT(std::fabs(panels[6].offset), 1e-12) << "back at the nominal plane";
    // "Close" from the spot window's menu: it no longer covers the matrix.
    ASSERT_TRUE(ChooseMenu(f2, kFileMenu, kSpotCloseItem));
    ASSERT_TRUE(WaitForNoWindow("F2 Spot Diagram"));

    // Five steps beyond the focus from the matrix's own keys, then best focus
    // for the bundle the box starts on, the outermost field: its best plane
    // wherever the row stood before.
    Focus(matrix);
    PressKeys("Down", 5);
    panels = FiguresOnce(
        matrix,
        [](const PanelFigures& p) { return std::fabs(p.offset - 5 * p.step) < 1e-3 * p.step; },
        "the F2 row 5 steps beyond the focus");
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_NEAR(panels[6].offset, 5 * panels[6].step, panels[6].step * 1e-3);
    const Image beyond = StillPicture(area);
    PressKeys("b");
    panels = FiguresOnce(
        matrix,
        [](const PanelFigures& p) { return std::fabs(p.offset - 5 * p.step) >= 1e-3 * p.step; },
        "the F2 row moved by best focus");
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_NEAR(panels[6].offset, kOutermostFieldBestF2, 1e-9) << "best focus of the 2' field";
    ChangedPicture(beyond, area, "spot_matrix_best_focus");

    // Save Picture: the figure as PNG (the window's own pixels) and as SVG.
    for (const char* name : {"matrix.png", "matrix.svg"}) {
        SaveThroughDialog(matrix, "ctrl+s", "Save Picture", home + "/" + name);
        ASSERT_FALSE(HasFatalFailure()) << name;
    }
    Image saved;
    ASSERT_TRUE(ReadImageFile(home + "/matrix.png", &saved));
    EXPECT_TRUE(WindowShowsPicture(matrix, saved)) << "the PNG is not the window's figure";
    std::ifstream svg(home + "/matrix.svg");
    std::stringstream svgText;
    svgText << svg.rdbuf();
    EXPECT_NE(svgText.str().find("<svg"), std::string::npos);
}

TEST_F(SpotMatrixGui, BestFocusRightAfterOpeningMovesTheF2RowToTheOutermostFieldsBestPlane) {
    OpenMatrix();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect area = WindowRect(matrix);
    Focus(matrix);
    const Image nominal = StillPicture(area);
    PressKeys("b");
    const std::vector<PanelFigures> panels = FiguresOnce(
        matrix, [](const PanelFigures& p) { return p.offset != 0.0; },
        "the F2 row moved by best focus");
    ASSERT_EQ(panels.size(), 12u);
    EXPECT_EQ(panels[0].offset, 0.0) << "B moves F2 only";
    // A visible move: inside the focus by nearly three steps.
    EXPECT_NEAR(panels[6].offset, kOutermostFieldBestF2, 1e-9);
    EXPECT_GT(-panels[6].offset, 2.5 * panels[6].step);
    // There the 2' field's RMS radius is 0.055 Airy radii, against 0.090 on
    // the nominal plane.
    EXPECT_NEAR(panels[11].rmsInAiry, 0.055, 0.001) << panels[11].bundle;
    const Image best = ChangedPicture(nominal, area, "spot_matrix_best_focus_at_once");
    const ScreenRect f2Row = {0, area.height / 2, area.width, area.height / 3};
    EXPECT_GT(CountDifferentPixels(Crop(best, f2Row), Crop(nominal, f2Row)), 200);
}

// One colour language: each ring has the colour of the spot windows in the
// F1 spot window, in the matrix's F1 row and in the report tool's picture,
// and the Airy circles are the spot windows' red at F1 and green at F2. F1
// is where the rings stand apart (coma); at F2 they fall on one another.
TEST_F(SpotMatrixGui, RingsAndAiryCirclesHaveTheSpotWindowsColoursInMatrixAndReportPicture) {
    OpenMatrix();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect area = WindowRect(matrix);
    Focus(matrix);
    const Image window = StillPicture(area, "spot_matrix_colours");
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF1SpotItem));
    const unsigned long f1 = WaitForWindow("F1 Spot Diagram", 20);
    ASSERT_NE(f1, 0u);
    const Image spotWindow = StillPicture(DrawingArea(f1), "spot_window_F1_colours");

    const std::string pictures = home + "/pictures";
    EXPECT_EQ(RunCapture(std::string(CATOPTRIX_REPORT_TOOL) + " --quiet --png '" + pictures +
                         "' >/dev/null 2>&1; echo $?"),
              "0\n");
    Image report;
    ASSERT_TRUE(ReadImageFile(pictures + "/spot-matrix.png", &report));

    const std::vector<ScreenRect> windowSquares = PlotSquares(window, area.height / 8);
    const std::vector<ScreenRect> reportSquares = PlotSquares(report, report.height / 8);
    ASSERT_EQ(windowSquares.size(), 12u) << "the matrix's plot squares were not found";
    ASSERT_EQ(reportSquares.size(), 12u) << "the report picture's plot squares were not found";
    // Panel 5 of each row is the 2' field, whose rings stand furthest apart at F1.
    const struct {
        const char* name;
        Image f1Field, f2Row;
    } figures[] = {
        {"the Spot Matrix window", Crop(window, windowSquares[5]), Crop(window, windowSquares[11])},
        {"the report's spot-matrix.png", Crop(report, reportSquares[5]),
         Crop(report, reportSquares[11])},
    };
    for (const RingShade& ring : kRingShades) {
        EXPECT_GT(CountColour(spotWindow, ring.r, ring.g, ring.b, 3), 0)
            << "ring " << ring.ring << " in the F1 spot window";
        for (const auto& figure : figures)
            EXPECT_GT(CountColour(figure.f1Field, ring.r, ring.g, ring.b, 3), 0)
                << "ring " << ring.ring << " in " << figure.name;
    }
    for (const auto& figure : figures) {
        for (const RingShade& old : kOldShades)
            EXPECT_EQ(CountColour(figure.f1Field, old.r, old.g, old.b, 8), 0)
                << "the former shade of ring " << old.ring << " in " << figure.name;
        // The Airy circle: F2's is green, and no red circle is left there.
        EXPECT_GT(CountColour(figure.f2Row, 0, 255, 0, 40), 100) << figure.name;
        EXPECT_EQ(CountColour(figure.f2Row, 217, 25, 25, 8), 0) << figure.name;
    }
    // F1's Airy circle is red in the matrix as in the spot window; the
    // display bundle's panel holds nothing else red but its ring 1, which
    // lies on the chief ray there.
    EXPECT_GT(CountColour(Crop(window, windowSquares[0]), 255, 0, 0, 60), 20);
    EXPECT_GT(CountColour(Crop(report, reportSquares[0]), 255, 0, 0, 60), 20);
}

TEST_F(SpotMatrixGui, ShowsAsManySpotsPerBundleAsTheReportCounts) {
    // The report's spots at F2, bundle by bundle and ring by ring: a point is
    // [bundle, ring, ray, x, y]; the rays lost on the way have none. Each
    // bundle's points are as many as its statistics count.
    const nlohmann::json report =
        nlohmann::json::parse(RunCapture(CATOPTRIX_REPORT_TOOL " --json --quiet 2>/dev/null"));
    std::map<std::pair<int, int>, int> perRing;  // (bundle, ring) -> spots
    int rim = 0;
    for (const nlohmann::json& point : report["spots"]["F2"]["points"]) {
        ++perRing[{point[0].get<int>(), point[1].get<int>()}];
        rim = std::max(rim, point[1].get<int>());
    }
    const nlohmann::json& bundles = report["statistics"]["F2"]["bundles"];
    ASSERT_EQ(bundles.size(), 6u);
    for (const nlohmann::json& b : bundles) {
        int spots = 0;
        for (int ring = 0; ring <= rim; ++ring) spots += perRing[{b["bundle"].get<int>(), ring}];
        ASSERT_EQ(spots, b["spots"].get<int>()) << "bundle " << b["bundle"];
    }
    // The picture must show an absence too: one field loses its chief rays.
    int withoutChief = 0;
    for (const nlohmann::json& b : bundles)
        withoutChief += perRing[{b["bundle"].get<int>(), 0}] == 0;
    EXPECT_EQ(withoutChief, 1);

    OpenMatrix();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect area = WindowRect(matrix);

    // At the nominal plane F2 is sharp and each bundle's spots fall on one
    // another. Forty steps beyond it the defocus blur (a circle per ring)
    // outgrows the residual aberration and the Airy circle: the rim's 16
    // spots stand apart outside the Airy circle, and the chief ray lies alone
    // at the centre. (F1 is not counted: its coma keeps the rim's spots of
    // the outer fields bunched on one side even 600 steps either way.)
    constexpr int kSteps = 40;
    Focus(matrix);
    const Image nominal = StillPicture(area);
    PressKeys("Down", kSteps);
    const std::vector<PanelFigures> panels = FiguresOnce(
        matrix,
        [](const PanelFigures& p) {
            return std::fabs(p.offset - kSteps * p.step) <= 1e-3 * p.step;
        },
        "the F2 row 40 steps beyond the focus");
    ASSERT_EQ(panels.size(), 12u);
    ASSERT_NEAR(panels[6].offset, kSteps * panels[6].step, 1e-3 * panels[6].step)
        << "the F2 row never reached its plane";
    const Image figure = ChangedPicture(nominal, area, "spot_matrix_counted");

    // A panel's side is about a fifth of the window's height; nothing else
    // upright in the figure is an eighth of it long.
    const std::vector<ScreenRect> squares = PlotSquares(figure, area.height / 8);
    ASSERT_EQ(squares.size(), 12u) << "the plot squares were not found";
    for (size_t i = 0; i < bundles.size(); ++i) {
        const int bundle = bundles[i]["bundle"].get<int>();
        ASSERT_EQ(panels[6 + i].spots, bundles[i]["spots"].get<int>()) << "columns out of order";
        const Image panel = Crop(figure, squares[6 + i]);
        // Rim spots are drawn in the spot windows' pink of ring 6, (240, 142,
        // 142), the next ring in pale yellow and the Airy circle in green: a
        // tight tolerance keeps the antialiased edges out.
        EXPECT_EQ(CountBlobs(panel, 240, 142, 142, 8), (perRing[{bundle, rim}]))
            << panels[6 + i].bundle << ": rim spots";
        // The chief rays of a bundle meet in one point, blue (0, 0, 255) near
        // the centroid at the panel's centre: one spot there, none where they
        // are lost. The middle half of the panel keeps the scale bar's
        // antialiased text out of the count.
        const ScreenRect middle = {panel.width / 4, panel.height / 4, panel.width / 2,
                                   panel.height / 2};
        EXPECT_EQ(CountBlobs(Crop(panel, middle), 0, 0, 255, 10),
                  std::min(1, (perRing[{bundle, 0}])))
            << panels[6 + i].bundle << ": chief spots";
    }
}

}  // namespace
