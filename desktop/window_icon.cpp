#include "desktop/window_icon.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The icon in its own 128-unit frame: a dark tile, the rays of two edge and
// two inner field points folding off the concave primary (right) to the small
// secondary (left) and on to the red focus.
QPixmap IconPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x1a, 0x3a));
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    p.setBrush(Qt::NoBrush);
    QPen rays(QColor(0xf5, 0xa6, 0x23), 2.2);
    rays.setCapStyle(Qt::RoundCap);
    p.setPen(rays);
    p.drawPolyline(QPolygonF({{14, 30}, {98, 30}, {44, 60}}));
    p.drawPolyline(QPolygonF({{14, 98}, {98, 98}, {44, 68}}));
    p.drawPolyline(QPolygonF({{14, 46}, {102, 46}, {44, 62}}));
    p.drawPolyline(QPolygonF({{14, 82}, {102, 82}, {44, 66}}));
    for (double y : {60.0, 68.0, 62.0, 66.0}) p.drawLine(QPointF(44, y), QPointF(84, 64));
    const auto mirror = [&](QColor colour, double width, QPointF from, QPointF control,
                            QPointF to) {
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        QPainterPath path(from);
        path.quadTo(control, to);
        p.drawPath(path);
    };
    mirror(QColor(0xdf, 0xe8, 0xff), 6, {96, 24}, {112, 64}, {96, 104});
    mirror(QColor(0x7f, 0xd4, 0xff), 5, {42, 54}, {46, 64}, {42, 74});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x4d, 0x4d));
    p.drawEllipse(QPointF(84, 64), 4, 4);
    return pixmap;
}

}  // namespace

void InstallWindowIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(IconPicture(size));
    QApplication::setWindowIcon(icon);
}
