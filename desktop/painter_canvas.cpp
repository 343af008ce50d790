// Strokes and fills as the Cairo canvas makes them: butt caps, round joins,
// 4-3 point dashes, DejaVu Sans at the asked size in points.
#include "desktop/painter_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

// Text and TextWidth both take their font from here, so a measured width belongs to the font that
// is drawn. The floating-point setter keeps sizes such as 7.5.
QFont FontOf(double size) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(size);
    return font;
}

QPointF At(CanvasPoint p) { return QPointF(p.x, p.y); }

}  // namespace

// Holds the painter by reference, so the painter must outlive the canvas. Its state is changed and
// not put back; a caller that goes on painting wraps the canvas in save and restore.
PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    ApplyPen();
}

// Rebuilds the pen from the stored colour, width and dash, so the setters may be called in
// whatever order. Clearing the brush keeps Circle and StrokeRect to outlines.
void PainterCanvas::ApplyPen() {
    QPen pen(QColor::fromRgbF(float(r_), float(g_), float(b_)));
    pen.setWidthF(lineWidth_);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Qt measures dashes in pen widths: at width 0.5 the pattern is 8 and 6, which makes 4 and 3
    // points again.
    if (dashed_) pen.setDashPattern({4.0 / lineWidth_, 3.0 / lineWidth_});
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::SetColour(const Colour& c) {
    r_ = c.r;
    g_ = c.g;
    b_ = c.b;
    ApplyPen();
}

void PainterCanvas::SetLineWidth(double width) {
    // ApplyPen divides by the width, so zero or less becomes 1.
    lineWidth_ = width > 0.0 ? width : 1.0;
    ApplyPen();
}

void PainterCanvas::SetDashed(bool dashed) {
    dashed_ = dashed;
    ApplyPen();
}

void PainterCanvas::Line(CanvasPoint from, CanvasPoint to) { painter_.drawLine(At(from), At(to)); }

void PainterCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    // Also keeps points[0] from being read on an empty vector.
    if (points.size() < 2) return;
    // One path instead of single lines, so corners are joined and dashes run on across the points.
    QPainterPath path(At(points[0]));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(At(points[i]));
    painter_.drawPath(path);
}

void PainterCanvas::Circle(CanvasPoint centre, double radius) {
    painter_.drawEllipse(At(centre), radius, radius);
}

void PainterCanvas::Dot(CanvasPoint centre, double radius) {
    const QColor colour = QColor::fromRgbF(float(r_), float(g_), float(b_));
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour);
    painter_.drawEllipse(At(centre), radius, radius);
    // Brings back the stroking pen and empty brush that the fill replaced; otherwise the next line
    // would be invisible.
    ApplyPen();
}

void PainterCanvas::StrokeRect(double x, double y, double width, double height) {
    painter_.drawRect(QRectF(x, y, width, height));
}

void PainterCanvas::FillRect(double x, double y, double width, double height) {
    painter_.fillRect(QRectF(x, y, width, height),
                      QColor::fromRgbF(float(r_), float(g_), float(b_)));
}

void PainterCanvas::Text(CanvasPoint at, const std::string& text, double size, HAlign h, VAlign v) {
    const QFont font = FontOf(size);
    const QFontMetricsF metrics(font, painter_.device());
    const QString s = QString::fromStdString(text);
    // Metrics are in device pixels of the painter's device; the figure is in
    // points under the painter's transform, so they are taken at 72 dpi.
    const double scale = 72.0 / painter_.device()->logicalDpiY();
    const double advance = metrics.horizontalAdvance(s) * scale;
    const double ascent = metrics.ascent() * scale, descent = metrics.descent() * scale;
    double x = at.x;
    if (h == HAlign::Centre) x -= advance * 0.5;
    if (h == HAlign::Right) x -= advance;
    double y = at.y;
    // drawText starts at the baseline and y grows downwards. With ascent 9 and descent 3, Top
    // moves the baseline down 9, Middle down 3 and Bottom up 3.
    if (v == VAlign::Top) y += ascent;
    if (v == VAlign::Middle) y += (ascent - descent) * 0.5;
    if (v == VAlign::Bottom) y -= descent;
    painter_.save();
    painter_.translate(x, y);
    // Shrinks the glyphs by the factor used for the metrics, 0.75 at 96 dpi. It follows the
    // translation, so the position itself is not scaled.
    painter_.scale(scale, scale);
    painter_.setFont(font);
    painter_.drawText(QPointF(0.0, 0.0), s);
    painter_.restore();
}

double PainterCanvas::TextWidth(const std::string& text, double size) {
    const QFontMetricsF metrics(FontOf(size), painter_.device());
    return metrics.horizontalAdvance(QString::fromStdString(text)) * 72.0 /
           painter_.device()->logicalDpiY();
}

void PainterCanvas::Clip(double x, double y, double width, double height) {
    // Replaces an earlier clip instead of narrowing it, so clips do not nest.
    painter_.setClipRect(QRectF(x, y, width, height));
}

void PainterCanvas::Unclip() { painter_.setClipping(false); }
