// An analysis window that shows one figure page drawn by the analysis figure
// code: File > "Print", "Close", "Save Picture…" (PNG at one to four times
// the window's size, or SVG through the same drawing), Edit > "Copy Figures"
// (the numbers behind the picture as tab-separated text). A window adds its
// controls above the figure and says what its figure and text are.
#pragma once

#include <QString>
#include <QWidget>

#include "analysis/cairo_canvas.h"

class QLabel;
class QVBoxLayout;

class FigureWindow : public QWidget {
  public:
    explicit FigureWindow(const QString& title);

    // The figure and its figures as they stand; called at every paint.
    virtual FigurePage Figure() const = 0;
    virtual QString FiguresText() const = 0;
    // The line above the figure (the planes it shows, or why it is empty).
    virtual QString Heading() const = 0;

    // The planes or the model changed.
    void Refresh();

  protected:
    // Adds the figure below the controls given so far and fits the window on
    // the screen at `wanted`, clear of the spot windows.
    void Finish(const QSize& wanted);
    QVBoxLayout* controls = nullptr;

  private:
    class View;
    QImage Picture(int scale) const;
    void SavePicture();
    void Print();
    void CopyFigures();
    QString title_;
    QLabel* heading_ = nullptr;
    View* view_ = nullptr;
};
