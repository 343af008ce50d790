// The window draws its page through a painter canvas, scaled to fit its area,
// and saves the SVG through Cairo from the same page, so what it shows, saves
// and prints is one drawing.
#include "desktop/figure_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "desktop/painter_canvas.h"
#include "desktop/picture_output.h"
#include "desktop/plain_message.h"
#include "desktop/screen_fit.h"

void DrawPageInArea(QPainter& painter, const QRectF& area, const FigurePage& page) {
    painter.fillRect(area, Qt::white);
    if (page.width <= 0.0 || page.height <= 0.0) return;
    const double scale = std::min(area.width() / page.width, area.height() / page.height);
    painter.save();
    painter.translate(area.left() + (area.width() - page.width * scale) * 0.5, area.top());
    painter.scale(scale, scale);
    PainterCanvas canvas(painter);
    page.draw(canvas);
    painter.restore();
}

void SaveFigurePicture(QWidget* parent, const QString& name, const QSize& size,
                       const AreaDrawing& draw, const std::function<FigurePage()>& page) {
    PictureFileChoice choice;
    if (!AskPictureFile(parent, name, size.width(), size.height(), true, &choice)) return;
    std::string error;
    bool ok;
    if (choice.svg) {
        // The figure as vectors, drawn by the same code through Cairo.
        ok = ModelAlive ? WriteSvgFigure(LocalPath(choice.path), page(), &error)
                        : (error = "there is no model to draw", false);
    } else {
        QImage image(size * choice.scale, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(choice.scale, choice.scale);
        draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        // Described by the design it shows, as the report's pictures are.
        ok = WritePngImage(image, choice.path, &error, ModelAlive ? page().caption : std::string());
    }
    if (!ok)
        ShowPlainMessage(parent, QMessageBox::Warning, "Catoptrix",
                         CannotWrite(choice.path, error));
}

void PrintFigure(QWidget* parent, const QString& name, QPageLayout::Orientation orientation,
                 const AreaDrawing& draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    printer.setPageOrientation(orientation);
    SuggestPdfWhenNoPrinter(printer, name);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPlainMessage(parent, QMessageBox::Warning, "Catoptrix",
                         "The printer could not be opened.");
        return;
    }
    draw(painter, QRectF(painter.viewport()));
    painter.end();
}

class FigureWindow::View : public QWidget {
  public:
    explicit View(const FigureWindow& owner) : owner_(owner) {
        setMinimumSize(480, 240);
        setAutoFillBackground(false);
    }
    void Draw(QPainter& painter, const QRectF& area) const {
        DrawPageInArea(painter, area, ModelAlive ? owner_.Figure() : FigurePage{0.0, 0.0, nullptr});
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Draw(painter, rect());
    }

  private:
    const FigureWindow& owner_;
};

FigureWindow::FigureWindow(const QString& title) : title_(title) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("File");
    auto draw = [this](QPainter& painter, const QRectF& area) { view_->Draw(painter, area); };
    QAction* print = file->addAction("Print", [this, draw] {
        // The page turned the way the picture fits larger.
        PrintFigure(
            this, title_,
            view_->width() >= view_->height() ? QPageLayout::Landscape : QPageLayout::Portrait,
            draw);
    });
    print->setShortcut(QKeySequence("Ctrl+P"));
    file->addSeparator();
    file->addAction("Close", [this] { close(); });
    file->addSeparator();
    QAction* save = file->addAction("Save Picture\u2026", [this, draw] {
        SaveFigurePicture(this, title_, view_->size(), draw, [this] { return Figure(); });
    });
    save->setShortcut(QKeySequence("Ctrl+S"));
    QMenu* edit = bar->addMenu("Edit");
    QAction* copy = edit->addAction("Copy Figures", [this] { CopyFigures(); });
    copy->setShortcut(QKeySequence("Ctrl+C"));
    layout->setMenuBar(bar);
    controls = new QVBoxLayout;
    layout->addLayout(controls);
    heading_ = new QLabel;
    layout->addWidget(heading_);
    view_ = new View(*this);
    layout->addWidget(view_, 1);
    setFocusPolicy(Qt::StrongFocus);
}

void FigureWindow::Finish(const QSize& wanted) {
    FitOnScreen(this, wanted);
    Refresh();
}

void FigureWindow::Refresh() {
    heading_->setText(Heading());
    view_->update();
}

void FigureWindow::CopyFigures() {
    if (!ModelAlive) return;
    QGuiApplication::clipboard()->setText(FiguresText());
}
