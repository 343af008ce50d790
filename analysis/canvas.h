// A small drawing surface for the analysis figures: lines, polylines, circles,
// dots, rectangles and aligned text in one colour at a time, with a clip
// rectangle. Coordinates are points (1/72 inch) from the top-left corner, y
// down. The figures draw only through this interface, so the same code draws
// into Cairo (PNG, SVG, PDF files) and into a window's painter.
#pragma once

#include <string>
#include <vector>

struct Colour {
    double r, g, b;  // 0 to 1
};

struct CanvasPoint {
    double x, y;
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Baseline, Bottom };

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void SetColour(const Colour& colour) = 0;
    virtual void SetLineWidth(double width) = 0;
    // Dashed strokes for the lines, polylines and circles that follow.
    virtual void SetDashed(bool dashed) = 0;

    virtual void Line(CanvasPoint from, CanvasPoint to) = 0;
    virtual void Polyline(const std::vector<CanvasPoint>& points) = 0;
    virtual void Circle(CanvasPoint centre, double radius) = 0;  // outline
    virtual void Dot(CanvasPoint centre, double radius) = 0;     // filled disc
    virtual void StrokeRect(double x, double y, double width, double height) = 0;
    virtual void FillRect(double x, double y, double width, double height) = 0;

    // UTF-8 text of the given size (points), placed by its alignment at `at`.
    virtual void Text(CanvasPoint at, const std::string& text, double size, HAlign h, VAlign v) = 0;
    virtual double TextWidth(const std::string& text, double size) = 0;

    // A raster of `columns` × `rows` cells, row 0 at the top, `cells` row by
    // row, stretched over the rectangle without smoothing (a map's samples stay
    // visible as squares). A canvas without images fills one rectangle a cell.
    virtual void Image(double x, double y, double width, double height, int columns, int rows,
                       const std::vector<Colour>& cells) {
        const double w = width / columns, h = height / rows;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                SetColour(cells[static_cast<size_t>(j) * columns + i]);
                FillRect(x + i * w, y + j * h, w, h);
            }
        }
    }

    // Drawing after Clip is limited to the rectangle until Unclip.
    virtual void Clip(double x, double y, double width, double height) = 0;
    virtual void Unclip() = 0;
};
