// The analysis figures' Canvas over a QPainter, so a window draws a figure
// with the very code that writes it to PNG, SVG and PDF files without a display.
#pragma once

#include "analysis/canvas.h"

class QPainter;

class PainterCanvas : public Canvas {
  public:
    // Draws in points through `painter`, whose transform maps points to its device.
    explicit PainterCanvas(QPainter& painter);

    void SetColour(const Colour& colour) override;
    void SetLineWidth(double width) override;
    void SetDashed(bool dashed) override;
    void Line(CanvasPoint from, CanvasPoint to) override;
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void Circle(CanvasPoint centre, double radius) override;
    void Dot(CanvasPoint centre, double radius) override;
    void StrokeRect(double x, double y, double width, double height) override;
    void FillRect(double x, double y, double width, double height) override;
    void Text(CanvasPoint at, const std::string& text, double size, HAlign h, VAlign v) override;
    double TextWidth(const std::string& text, double size) override;
    void Clip(double x, double y, double width, double height) override;
    void Unclip() override;

  private:
    void ApplyPen();
    QPainter& painter_;
    double r_ = 0, g_ = 0, b_ = 0;
    double lineWidth_ = 1.0;
    bool dashed_ = false;
};
