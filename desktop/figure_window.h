// An analysis window that shows one figure page drawn by the analysis figure
// code: File > "Print", "Close", "Save Picture…" (PNG at one to four times
// the window's size, or SVG through the same drawing), Edit > "Copy Figures"
// (the numbers behind the picture as tab-separated text). A window adds its
// controls above the figure and says what its figure and text are.
#pragma once

#include <QPageLayout>
#include <QString>
#include <QWidget>
#include <functional>

#include "analysis/cairo_canvas.h"

class QLabel;
class QPainter;
class QVBoxLayout;

// Paints a figure into a rectangle of a painter's device.
using AreaDrawing = std::function<void(QPainter& painter, const QRectF& area)>;

// White over `area`, then `page` (if it has a size) as large as the area
// allows, centred across it.
void DrawPageInArea(QPainter& painter, const QRectF& area, const FigurePage& page);
// File > "Save Picture…" of a window's figure shown `size` large: a PNG of
// `draw` at one to four times that size, or an SVG of `page` through Cairo.
// `page` is asked only while the model is alive.
void SaveFigurePicture(QWidget* parent, const QString& name, const QSize& size,
                       const AreaDrawing& draw, const std::function<FigurePage()>& page);
// File > "Print": the print dialog, then `draw` over the page's printable area.
void PrintFigure(QWidget* parent, const QString& name, QPageLayout::Orientation orientation,
                 const AreaDrawing& draw);

class FigureWindow : public QWidget {
  public:
    explicit FigureWindow(const QString& title);

    // The figure and its figures as they stand; called at every paint.
    virtual FigurePage Figure() const = 0;
    virtual QString FiguresText() const = 0;
    // The line above the figure (the planes it shows, or why it is empty).
    virtual QString Heading() const = 0;

    // The planes or the model changed.
    virtual void Refresh();

  protected:
    // Adds the figure below the controls given so far and fits the window on
    // the screen at `wanted`, clear of the spot windows.
    void Finish(const QSize& wanted);
    QVBoxLayout* controls = nullptr;

  private:
    class View;
    void CopyFigures();
    QString title_;
    QLabel* heading_ = nullptr;
    View* view_ = nullptr;
};
