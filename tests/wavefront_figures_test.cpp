// The wavefront pictures drawn from synthetic data whose look is known: a
// tilted and an obscured pupil for the OPD map, the Airy pattern for the PSF
// with its dark rings, the MTF and encircled energy of a perfect pupil. A
// recording canvas checks where things land (the map's orientation, the grey
// of the obscuration, the colour bar's ends); the files are read back as
// pictures of the right size that are not blank. CATOPTRIX_FIGURE_DIR keeps
// the PNG files for a look.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/cairo_canvas.h"
#include "analysis/colour_scale.h"
#include "analysis/curve_figure.h"
#include "analysis/raster_figure.h"
#include "tests/report_tool_run.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records the images and texts drawn, and counts the other calls.
class RecordingCanvas : public Canvas {
  public:
    struct Raster {
        double x, y, width, height;
        int columns, rows;
        std::vector<Colour> cells;
    };
    std::vector<Raster> rasters;
    std::vector<std::string> texts;
    std::vector<std::tuple<CanvasPoint, double, Colour, bool>> circles;  // centre, radius, dashed
    int strokes = 0;

    void SetColour(const Colour& c) override { colour_ = c; }
    void SetLineWidth(double) override {}
    void SetDashed(bool dashed) override { dashed_ = dashed; }
    void Line(CanvasPoint, CanvasPoint) override { ++strokes; }
    void Polyline(const std::vector<CanvasPoint>& points) override {
        if (points.size() >= 2) ++strokes;
    }
    void Circle(CanvasPoint centre, double radius) override {
        circles.emplace_back(centre, radius, colour_, dashed_);
    }
    void Dot(CanvasPoint, double) override {}
    void StrokeRect(double, double, double, double) override {}
    void FillRect(double, double, double, double) override {}
    void Image(double x, double y, double width, double height, int columns, int rows,
               const std::vector<Colour>& cells) override {
        rasters.push_back({x, y, width, height, columns, rows, cells});
    }
    void Text(CanvasPoint, const std::string& text, double, HAlign, VAlign) override {
        texts.push_back(text);
    }
    double TextWidth(const std::string& text, double size) override {
        return 0.5 * size * text.size();
    }
    void Clip(double, double, double, double) override {}
    void Unclip() override {}

    bool HasText(const std::string& wanted) const {
        for (const std::string& t : texts) {
            if (t.find(wanted) != std::string::npos) return true;
        }
        return false;
    }

  private:
    Colour colour_{0, 0, 0};
    bool dashed_ = false;
};

bool Same(const Colour& a, const Colour& b) {
    return std::fabs(a.r - b.r) < 1e-12 && std::fabs(a.g - b.g) < 1e-12 &&
           std::fabs(a.b - b.b) < 1e-12;
}

const PictureCaption kCaption = {"Synthetic design", 550.0, 220.0, "pupil 64 × 64"};

// An n × n grid over the unit square, light only on the annulus eps < r < 1,
// OPD = a x + b y + c (2 r² - 1) in waves.
std::vector<double> AnnularOpd(int n, double eps, double a, double b, double c) {
    std::vector<double> opd(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double x = -1.0 + (i + 0.5) * 2.0 / n, y = -1.0 + (j + 0.5) * 2.0 / n;
            const double r = std::hypot(x, y);
            opd[static_cast<size_t>(j) * n + i] =
                r > 1.0 || r < eps ? NAN : a * x + b * y + c * (2.0 * r * r - 1.0);
        }
    }
    return opd;
}

RasterFigure OpdMaps() {
    RasterFigure f;
    f.title = "F2: OPD over the pupil";
    f.caption = kCaption;
    f.axisTitle = "pupil x, y [mm]";
    const struct {
        const char* title;
        double a, b, c;
    } maps[] = {{"tilt along x", 0.25, 0.0, 0.0},
                {"tilt along y", 0.0, 0.25, 0.0},
                {"defocus", 0.0, 0.0, 0.1},
                {"a perfect focus", 0.0, 0.0, 0.0}};
    for (const auto& m : maps) {
        RasterPanel p;
        p.title = m.title;
        p.notes = {"RMS 0.1 waves, PV 0.5 waves"};
        p.columns = p.rows = 64;
        p.values = AnnularOpd(64, 0.3, m.a, m.b, m.c);
        p.halfWidth = 24.0;
        const double extent = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c);
        p.bar = {ColourScaleKind::Diverging, -extent, extent, "OPD [waves]"};
        f.panels.push_back(p);
    }
    return f;
}

// The Airy pattern of a clear circular pupil: I = (2 J1(π r) / (π r))², r in λN.
double Airy(double r) {
    const double v = kPi * r;
    return v == 0.0 ? 1.0 : std::pow(2.0 * std::cyl_bessel_j(1.0, v) / v, 2.0);
}

RasterFigure AiryPsf() {
    RasterFigure f;
    f.title = "F2: PSF, log scale";
    f.caption = kCaption;
    f.axisTitle = "image x, y [λN]";
    f.ringNote = "dashed: the dark rings of the Airy pattern at 1.22, 2.23 and 3.24 λN";
    RasterPanel p;
    p.title = "0′ field";
    p.notes = {"Strehl 1.000"};
    const int n = 129;
    const double half = 4.0;  // λN
    p.columns = p.rows = n;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double x = -half + (i + 0.5) * 2.0 * half / n;
            const double y = -half + (j + 0.5) * 2.0 * half / n;
            p.values.push_back(std::log10(std::max(Airy(std::hypot(x, y)), 1e-12)));
        }
    }
    p.halfWidth = half;
    p.bar = {ColourScaleKind::Sequential, -4.0, 0.0, "log₁₀ I"};
    p.rings = {1.2196698912665045, 2.2331305943815286, 3.2383154841662362};
    f.panels.push_back(p);
    return f;
}

CurveFigure PerfectPupilCurves() {
    CurveFigure f;
    f.title = "F2: MTF and encircled energy";
    f.caption = kCaption;
    CurvePanel mtf;
    mtf.title = "MTF";
    mtf.xTitle = "spatial frequency [cycles/mm]";
    mtf.yTitle = "MTF";
    Curve limit{"diffraction limit", {}, {}, {0.4, 0.4, 0.4}, true};
    Curve tangential{"tangential", {}, {}, CurveColour(0)};
    Curve sagittal{"sagittal", {}, {}, CurveColour(1)};
    for (int k = 0; k <= 50; ++k) {
        const double nu = k / 50.0, phi = std::acos(nu);
        const double m = 2.0 / kPi * (phi - std::cos(phi) * std::sin(phi));
        const double cycles = nu * 654.5;  // 1/(λN) at 550 nm and N = 2.78
        limit.x.push_back(cycles);
        limit.y.push_back(m);
        tangential.x.push_back(cycles);
        tangential.y.push_back(m * (1.0 - 0.3 * nu * (1.0 - nu)));
        sagittal.x.push_back(cycles);
        sagittal.y.push_back(m * (1.0 - 0.15 * nu * (1.0 - nu)));
    }
    mtf.curves = {tangential, sagittal, limit};
    mtf.yMin = 0.0;
    mtf.yMax = 1.0;
    CurvePanel ee;
    ee.title = "encircled energy";
    ee.xTitle = "radius [µm]";
    ee.yTitle = "fraction of the energy";
    Curve diffraction{"diffraction", {}, {}, CurveColour(0)};
    for (int k = 0; k <= 80; ++k) {
        const double r = k * 0.05, v = kPi * r;  // λN
        diffraction.x.push_back(r * 1.528);      // µm at λN = 1.528 µm
        diffraction.y.push_back(1.0 - std::pow(std::cyl_bessel_j(0.0, v), 2.0) -
                                std::pow(std::cyl_bessel_j(1.0, v), 2.0));
    }
    ee.curves = {diffraction};
    ee.guides = {{false, 0.5, "50 %"}, {false, 0.8, "80 %"}, {true, 0.80, "r50"}};
    ee.yMin = 0.0;
    ee.yMax = 1.0;
    f.panels = {mtf, ee};
    return f;
}

// Keeps the files in CATOPTRIX_FIGURE_DIR when set, else in a folder of its own.
struct FigureFolder {
    TempFolder temp;
    std::string path() const {
        const char* keep = std::getenv("CATOPTRIX_FIGURE_DIR");
        return keep && *keep ? keep : temp.path();
    }
};

struct Picture {
    int width = 0, height = 0;
    std::set<uint32_t> colours;
};

Picture ReadPng(const std::string& path) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < p.width; ++x) p.colours.insert(row[x] & 0xFFFFFFu);
        }
    }
    cairo_surface_destroy(s);
    return p;
}

// A canvas without images of its own (as a window's painter): the default
// Image fills one rectangle a cell, row 0 at the top.
class RectangleCanvas : public RecordingCanvas {
  public:
    struct Fill {
        double x, y, width, height;
        Colour colour;
    };
    std::vector<Fill> fills;
    void SetColour(const Colour& c) override { colour_ = c; }
    void FillRect(double x, double y, double width, double height) override {
        fills.push_back({x, y, width, height, colour_});
    }
    void Image(double x, double y, double width, double height, int columns, int rows,
               const std::vector<Colour>& cells) override {
        Canvas::Image(x, y, width, height, columns, rows, cells);
    }

  private:
    Colour colour_{0, 0, 0};
};

TEST(WavefrontFigures, CanvasWithoutImagesFillsACellARectangle) {
    RectangleCanvas canvas;
    const Colour red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1};
    canvas.Image(10.0, 20.0, 30.0, 40.0, 3, 2, {red, green, blue, white, red, green});
    ASSERT_EQ(canvas.fills.size(), 6u);
    // Row 1, column 2: x = 10 + 2 × 10, y = 20 + 1 × 20, 10 × 20 points.
    const RectangleCanvas::Fill& last = canvas.fills[5];
    EXPECT_DOUBLE_EQ(last.x, 30.0);
    EXPECT_DOUBLE_EQ(last.y, 40.0);
    EXPECT_DOUBLE_EQ(last.width, 10.0);
    EXPECT_DOUBLE_EQ(last.height, 20.0);
    EXPECT_TRUE(Same(last.colour, green));
    EXPECT_TRUE(Same(canvas.fills[2].colour, blue));
    EXPECT_DOUBLE_EQ(canvas.fills[2].y, 20.0);
}

TEST(WavefrontFigures, OpdMapHasThePupilUpAndTheObscurationGrey) {
    RecordingCanvas canvas;
    const RasterFigure f = OpdMaps();
    DrawRasterFigure(canvas, f);
    // A map and its colour bar per panel.
    ASSERT_EQ(canvas.rasters.size(), 2 * f.panels.size());
    const RecordingCanvas::Raster& xTilt = canvas.rasters[0];
    ASSERT_EQ(xTilt.columns, 64);
    ASSERT_EQ(xTilt.rows, 64);
    EXPECT_DOUBLE_EQ(xTilt.width, xTilt.height);  // a square pupil stays square
    auto cell = [](const RecordingCanvas::Raster& r, int column, int rowFromTop) {
        return r.cells[static_cast<size_t>(rowFromTop) * r.columns + column];
    };
    // The centre is inside the obscuration (eps 0.3), the corners outside the pupil.
    EXPECT_TRUE(Same(cell(xTilt, 32, 32), kNoLightColour));
    EXPECT_TRUE(Same(cell(xTilt, 0, 0), kNoLightColour));
    // Tilt along x: the longer path (red, the bar's top) on the right.
    const Colour right = cell(xTilt, 62, 32), left = cell(xTilt, 1, 32);
    EXPECT_GT(right.r, right.b);
    EXPECT_GT(left.b, left.r);
    // Tilt along y: the pupil's +y at the top of the picture.
    const RecordingCanvas::Raster& yTilt = canvas.rasters[2];
    const Colour top = cell(yTilt, 32, 1), bottom = cell(yTilt, 32, 62);
    EXPECT_GT(top.r, top.b);
    EXPECT_GT(bottom.b, bottom.r);
    // The bar: its top cell the colour of the largest figure.
    const RecordingCanvas::Raster& bar = canvas.rasters[1];
    EXPECT_EQ(bar.columns, 1);
    EXPECT_GT(bar.cells.front().r, bar.cells.front().b);
    EXPECT_GT(bar.cells.back().b, bar.cells.back().r);
    // A perfect focus (range 0) draws every lit cell white, not a colour at random.
    const RecordingCanvas::Raster& perfect = canvas.rasters[6];
    EXPECT_TRUE(Same(cell(perfect, 32, 5), ScaleColour(ColourScaleKind::Diverging, 0.5)));
}

TEST(WavefrontFigures, EveryPictureNamesTheDesignTheWavelengthTheScaleAndTheSampling) {
    RecordingCanvas raster, curves;
    DrawRasterFigure(raster, AiryPsf());
    DrawCurveFigure(curves, PerfectPupilCurves());
    const std::string caption = "Synthetic design · λ = 550 nm · R = 220 mm · pupil 64 × 64";
    EXPECT_TRUE(raster.HasText(caption));
    EXPECT_TRUE(curves.HasText(caption));
    RecordingCanvas unscaled;
    CurveFigure f = PerfectPupilCurves();
    f.caption.radiusMm = 0.0;
    DrawCurveFigure(unscaled, f);
    EXPECT_TRUE(unscaled.HasText("Synthetic design · λ = 550 nm · lengths in R · pupil 64 × 64"));
}

TEST(WavefrontFigures, PsfMarksTheAiryRingsAboutTheImageCentre) {
    RecordingCanvas canvas;
    const RasterFigure f = AiryPsf();
    DrawRasterFigure(canvas, f);
    ASSERT_EQ(canvas.circles.size(), 3u);
    const RecordingCanvas::Raster& map = canvas.rasters[0];
    const double pointsPerUnit = map.width / (2.0 * f.panels[0].halfWidth);
    const double radii[] = {1.2196698912665045, 2.2331305943815286, 3.2383154841662362};
    for (size_t k = 0; k < 3; ++k) {
        const auto& [centre, radius, colour, dashed] = canvas.circles[k];
        EXPECT_NEAR(centre.x, map.x + map.width * 0.5, 1e-9);
        EXPECT_NEAR(centre.y, map.y + map.height * 0.5, 1e-9);
        EXPECT_NEAR(radius, radii[k] * pointsPerUnit, 1e-9);
        EXPECT_TRUE(dashed);
    }
    // The peak is the brightest colour of the scale; the first dark ring the darkest.
    const int centre = 64;
    const Colour peak = map.cells[static_cast<size_t>(centre) * map.columns + centre];
    EXPECT_TRUE(Same(peak, ScaleColour(ColourScaleKind::Sequential, 1.0)));
    // At 0.7 λN the pattern is down to a quarter (log -0.6), well below the top.
    const int inside = 64 + 11;  // x = 0.682 λN
    const Colour flank = map.cells[static_cast<size_t>(centre) * map.columns + inside];
    EXPECT_LT(flank.r + flank.g + flank.b, peak.r + peak.g + peak.b - 0.3);
    EXPECT_TRUE(canvas.HasText("1.22, 2.23 and 3.24 λN"));
}

TEST(WavefrontFigures, CurvesBreakAtMissingFiguresAndGuidesSpanThePlot) {
    RecordingCanvas canvas;
    CurveFigure f;
    f.title = "through focus";
    f.caption = kCaption;
    CurvePanel p;
    p.curves = {{"Strehl", {0, 1, 2, 3, 4}, {0.2, 0.9, NAN, 0.8, 0.3}, CurveColour(0)}};
    p.guides = {{true, 1.0, "best"}};
    p.xMin = 0.0, p.xMax = 4.0, p.yMin = 0.0, p.yMax = 1.0;  // the same ticks for both
    f.panels = {p};
    DrawCurveFigure(canvas, f);
    // Axes and ticks aside, the curve is drawn as two pieces around the NaN.
    RecordingCanvas unbroken;
    f.panels[0].curves[0].y[2] = 0.95;
    DrawCurveFigure(unbroken, f);
    EXPECT_EQ(canvas.strokes, unbroken.strokes + 1);
    EXPECT_TRUE(canvas.HasText("best"));
}

TEST(WavefrontFigures, FilesAreWholePicturesOfTheFigureSize) {
    const FigureFolder folder;
    struct Case {
        std::string name;
        FigurePage page;
        size_t fewestColours;  // a blank or one-colour picture has 1 or 2
        bool raster;           // the SVG holds the maps as images
    };
    const RasterFigure maps = OpdMaps(), psf = AiryPsf();
    const CurveFigure curves = PerfectPupilCurves();
    const Case cases[] = {
        {"opd-map-synthetic",
         {RasterFigureWidth(maps), RasterFigureHeight(maps),
          [maps](Canvas& c) { DrawRasterFigure(c, maps); }},
         64,
         true},
        {"psf-synthetic",
         {RasterFigureWidth(psf), RasterFigureHeight(psf),
          [psf](Canvas& c) { DrawRasterFigure(c, psf); }},
         64,
         true},
        {"curves-synthetic",
         {CurveFigureWidth(curves), CurveFigureHeight(curves),
          [curves](Canvas& c) { DrawCurveFigure(c, curves); }},
         8,
         false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string png = folder.path() + "/" + c.name + ".png";
        ASSERT_TRUE(WritePngFigure(png, c.page, &error)) << error;
        const Picture picture = ReadPng(png);
        EXPECT_EQ(picture.width, static_cast<int>(std::ceil(c.page.width * 2.0))) << c.name;
        EXPECT_EQ(picture.height, static_cast<int>(std::ceil(c.page.height * 2.0))) << c.name;
        EXPECT_GE(picture.colours.size(), c.fewestColours) << c.name;
        ASSERT_TRUE(WriteSvgFigure(folder.path() + "/" + c.name + ".svg", c.page, &error));
        const std::string svg = ReadWholeFile(folder.path() + "/" + c.name + ".svg");
        EXPECT_EQ(svg.find("<image") != std::string::npos, c.raster) << c.name;
    }
}

}  // namespace
