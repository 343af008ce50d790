// A page drawn lower down or further right is drawn through a canvas that
// moves every point by the size of the pages before it; clipping and text
// move alike.
#include "analysis/stacked_figure.h"

#include <algorithm>

namespace {

// Draws several figure pages as one by running each page's own draw function on the shared canvas
// through a wrapper that adds that page's offset to positions and passes sizes, colours and text
// on unchanged. The combined size is computed at once, while the offsets are worked out again each
// time the stored draw function runs. The wrapper is itself a canvas, so an arranged page can be
// arranged again and the offsets add up.
class ShiftedCanvas : public Canvas {
  public:
    ShiftedCanvas(Canvas& to, double dx, double dy) : to_(to), dx_(dx), dy_(dy) {}

    void SetColour(const Colour& colour) override { to_.SetColour(colour); }
    void SetLineWidth(double width) override { to_.SetLineWidth(width); }
    void SetDashed(bool dashed) override { to_.SetDashed(dashed); }
    void Line(CanvasPoint from, CanvasPoint to) override { to_.Line(Shift(from), Shift(to)); }
    void Polyline(const std::vector<CanvasPoint>& points) override {
        std::vector<CanvasPoint> shifted;
        shifted.reserve(points.size());
        for (const CanvasPoint& p : points) shifted.push_back(Shift(p));
        to_.Polyline(shifted);
    }
    void Circle(CanvasPoint centre, double radius) override { to_.Circle(Shift(centre), radius); }
    void Dot(CanvasPoint centre, double radius) override { to_.Dot(Shift(centre), radius); }
    void StrokeRect(double x, double y, double width, double height) override {
        to_.StrokeRect(x + dx_, y + dy_, width, height);
    }
    void FillRect(double x, double y, double width, double height) override {
        to_.FillRect(x + dx_, y + dy_, width, height);
    }
    void Text(CanvasPoint at, const std::string& text, double size, HAlign h, VAlign v) override {
        to_.Text(Shift(at), text, size, h, v);
    }
    double TextWidth(const std::string& text, double size) override {
        return to_.TextWidth(text, size);
    }
    void Image(double x, double y, double width, double height, int columns, int rows,
               const std::vector<Colour>& cells) override {
        to_.Image(x + dx_, y + dy_, width, height, columns, rows, cells);
    }
    void Clip(double x, double y, double width, double height) override {
        to_.Clip(x + dx_, y + dy_, width, height);
    }
    void Unclip() override { to_.Unclip(); }

  private:
    CanvasPoint Shift(CanvasPoint p) const { return {p.x + dx_, p.y + dy_}; }
    // Held by reference and not owned: the target must outlive the wrapper, which here lasts for
    // one page's draw call.
    Canvas& to_;
    double dx_, dy_;
};

// The pages one after another, down the page or across it, `gap` apart.
FigurePage Arranged(const std::vector<FigurePage>& pages, bool across, double gap) {
    FigurePage page{0.0, 0.0, nullptr};
    for (const FigurePage& p : pages) {
        // The address comparison picks out the first page, which gets no gap before it. Heights
        // 100 and 50 stacked with gap 10 give 100 + 10 + 50 = 160.
        const double before = &p == &pages.front() ? 0.0 : gap;
        page.width = across ? page.width + before + p.width : std::max(page.width, p.width);
        page.height = across ? std::max(page.height, p.height) : page.height + before + p.height;
    }
    if (!pages.empty()) page.caption = pages.front().caption;
    // The pages are captured by value, since the function may run after the caller's vector is
    // gone.
    page.draw = [pages, across, gap](Canvas& c) {
        double at = 0.0;
        for (const FigurePage& p : pages) {
            ShiftedCanvas shifted(c, across ? at : 0.0, across ? 0.0 : at);
            p.draw(shifted);
            // The gap after the last page moves nothing. With heights 100 and 50 and gap 10, the
            // second page starts at 110.
            at += (across ? p.width : p.height) + gap;
        }
    };
    return page;
}

}  // namespace

FigurePage StackedFigure(const std::vector<FigurePage>& pages, double gap) {
    return Arranged(pages, false, gap);
}

FigurePage SideBySideFigure(const std::vector<FigurePage>& pages, double gap) {
    return Arranged(pages, true, gap);
}
