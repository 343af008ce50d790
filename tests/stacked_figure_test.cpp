// Figures arranged on one page: the page's size, its caption, and every
// drawing call of a later figure moved by the figures before it (points,
// rectangles, rasters and the clip alike; sizes and radii kept).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/stacked_figure.h"

namespace {

// Writes each call down with its coordinates.
class LoggingCanvas : public Canvas {
  public:
    // Entries stay in the order drawn, and the tests compare them by index and exact text, so a
    // change to any format string below has to be matched in the expected strings.
    std::vector<std::string> calls;

    // Pen settings carry no position, so they leave no entry and do not count towards the number
    // of calls compared.
    void SetColour(const Colour&) override {}
    void SetLineWidth(double) override {}
    void SetDashed(bool) override {}
    void Line(CanvasPoint a, CanvasPoint b) override {
        calls.push_back(fmt::format("line {},{} {},{}", a.x, a.y, b.x, b.y));
    }
    void Polyline(const std::vector<CanvasPoint>& points) override {
        std::string s = "polyline";
        for (const CanvasPoint& p : points) s += fmt::format(" {},{}", p.x, p.y);
        calls.push_back(s);
    }
    void Circle(CanvasPoint c, double r) override {
        // A whole double prints without a decimal point, 2.0 as "2", which the literal "r2" and
        // "5x6" in the expected strings rely on.
        calls.push_back(fmt::format("circle {},{} r{}", c.x, c.y, r));
    }
    void Dot(CanvasPoint c, double r) override {
        calls.push_back(fmt::format("dot {},{} r{}", c.x, c.y, r));
    }
    void StrokeRect(double x, double y, double w, double h) override {
        calls.push_back(fmt::format("stroke {},{} {}x{}", x, y, w, h));
    }
    void FillRect(double x, double y, double w, double h) override {
        calls.push_back(fmt::format("fill {},{} {}x{}", x, y, w, h));
    }
    // The two alignments are left out of the entry; position, text and size are what gets
    // compared.
    void Text(CanvasPoint at, const std::string& text, double size, HAlign, VAlign) override {
        calls.push_back(fmt::format("text {},{} {} {}", at.x, at.y, text, size));
    }
    // A made-up metric, characters times size, so that the result is predictable: "ab" at size 9
    // is 18 wide.
    double TextWidth(const std::string& text, double size) override { return text.size() * size; }
    void Image(double x, double y, double w, double h, int columns, int rows,
               const std::vector<Colour>&) override {
        calls.push_back(fmt::format("image {},{} {}x{} {}x{}", x, y, w, h, columns, rows));
    }
    void Clip(double x, double y, double w, double h) override {
        calls.push_back(fmt::format("clip {},{} {}x{}", x, y, w, h));
    }
    void Unclip() override { calls.push_back("unclip"); }
};

// A figure that uses every call once, at coordinates of its own.
FigurePage EveryCall(double width, double height, const std::string& caption) {
    // The drawing ignores the page size, so two pages of different sizes log identical calls when
    // drawn alone, and any difference on an arranged page comes from the arrangement.
    return {width, height,
            [](Canvas& c) {
                c.Clip(1, 2, 30, 40);
                c.Line({1, 2}, {3, 4});
                c.Polyline({{5, 6}, {7, 8}});
                c.Circle({9, 10}, 2);
                c.Dot({11, 12}, 1.5);
                c.StrokeRect(13, 14, 5, 6);
                c.FillRect(15, 16, 7, 8);
                // The measured width becomes part of the text, so "w18" appears in the log only if
                // the canvas handed to a moved figure passes TextWidth's result back.
                c.Text({17, 18}, fmt::format("w{}", c.TextWidth("ab", 9)), 9, HAlign::Left,
                       VAlign::Top);
                c.Image(19, 20, 4, 3, 2, 1, {{0, 0, 0}, {1, 1, 1}});
                c.Unclip();
            },
            caption};
}

std::vector<std::string> CallsOf(const FigurePage& page) {
    LoggingCanvas canvas;
    page.draw(canvas);
    return canvas.calls;
}

struct ArrangementCase {
    const char* name;
    FigurePage (*arrange)(const std::vector<FigurePage>&, double gap);
    double gap;
    // Stacked, the width is the larger one and the heights add up with the gap: 50 + 6 + 70 = 126.
    // Side by side the roles swap: 100 + 12 + 80 = 192 wide and 70 high.
    double width, height;  // of the arranged page of a 100 x 50 and an 80 x 70 figure
    // The first figure's extent plus the gap along one axis, 50 + 6 = 56 or 100 + 12 = 112, and
    // zero along the other.
    double dx, dy;         // where the second figure begins
};

const ArrangementCase kArrangements[] = {
    {"stacked", StackedFigure, 0, 100, 120, 0, 50},
    {"side by side", SideBySideFigure, 0, 180, 70, 100, 0},
    {"stacked 6 apart", StackedFigure, 6, 100, 126, 0, 56},
    {"side by side 12 apart", SideBySideFigure, 12, 192, 70, 112, 0},
};

TEST(ArrangedFigures, TakeTheSizeTheCaptionAndMoveEveryLaterCall) {
    for (const ArrangementCase& c : kArrangements) {
        const FigurePage first = EveryCall(100, 50, "Design: first");
        const FigurePage second = EveryCall(80, 70, "Design: second");
        const FigurePage page = c.arrange({first, second}, c.gap);
        EXPECT_EQ(page.width, c.width) << c.name;
        EXPECT_EQ(page.height, c.height) << c.name;
        // The first figure's caption stands for the whole page; the second one's is dropped.
        EXPECT_EQ(page.caption, "Design: first") << c.name;

        const std::vector<std::string> calls = CallsOf(page);
        const std::vector<std::string> alone = CallsOf(first);
        // Stops the test here on a mismatch, because the loops below index calls up to twice
        // alone.size(). It also shows that the arrangement adds no logged call of its own.
        ASSERT_EQ(calls.size(), 2 * alone.size()) << c.name;
        // The first figure is drawn where it would be alone.
        for (size_t k = 0; k < alone.size(); ++k) EXPECT_EQ(calls[k], alone[k]) << c.name;
        const double x = c.dx, y = c.dy;
        const std::vector<std::string> moved = {
            fmt::format("clip {},{} 30x40", 1 + x, 2 + y),
            fmt::format("line {},{} {},{}", 1 + x, 2 + y, 3 + x, 4 + y),
            fmt::format("polyline {},{} {},{}", 5 + x, 6 + y, 7 + x, 8 + y),
            fmt::format("circle {},{} r2", 9 + x, 10 + y),
            fmt::format("dot {},{} r1.5", 11 + x, 12 + y),
            fmt::format("stroke {},{} 5x6", 13 + x, 14 + y),
            fmt::format("fill {},{} 7x8", 15 + x, 16 + y),
            fmt::format("text {},{} w18 9", 17 + x, 18 + y),
            fmt::format("image {},{} 4x3 2x1", 19 + x, 20 + y),
            "unclip",
        };
        for (size_t k = 0; k < moved.size(); ++k)
            EXPECT_EQ(calls[alone.size() + k], moved[k]) << c.name;
    }
}

TEST(ArrangedFigures, OfNoFigureAreAnEmptyPage) {
    for (const ArrangementCase& c : kArrangements) {
        // With no first figure there is no size or caption to take, and a gap of 6 or 12 must not
        // show up in the size. The page's draw must still be callable, since CallsOf runs it.
        const FigurePage page = c.arrange({}, c.gap);
        EXPECT_EQ(page.width, 0.0) << c.name;
        EXPECT_EQ(page.height, 0.0) << c.name;
        EXPECT_TRUE(CallsOf(page).empty()) << c.name;
    }
}

}  // namespace
