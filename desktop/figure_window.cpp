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

class FigureWindow::View : public QWidget {
  public:
    explicit View(const FigureWindow& owner) : owner_(owner) {
        setMinimumSize(480, 240);
        setAutoFillBackground(false);
    }
    // The page as large as the area allows, centred across it, on white.
    void Draw(QPainter& painter, const QRectF& area) const {
        painter.fillRect(area, Qt::white);
        if (!ModelAlive) return;
        const FigurePage page = owner_.Figure();
        if (page.width <= 0.0 || page.height <= 0.0) return;
        const double scale = std::min(area.width() / page.width, area.height() / page.height);
        painter.save();
        painter.translate(area.left() + (area.width() - page.width * scale) * 0.5, area.top());
        painter.scale(scale, scale);
        PainterCanvas canvas(painter);
        page.draw(canvas);
        painter.restore();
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
    QAction* print = file->addAction("Print", [this] { Print(); });
    print->setShortcut(QKeySequence("Ctrl+P"));
    file->addSeparator();
    file->addAction("Close", [this] { close(); });
    file->addSeparator();
    QAction* save = file->addAction("Save Picture\u2026", [this] { SavePicture(); });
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

QImage FigureWindow::Picture(int scale) const {
    QImage image(view_->size() * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    view_->Draw(painter, QRectF(QPointF(0, 0), QSizeF(view_->size())));
    return image;
}

void FigureWindow::SavePicture() {
    PictureFileChoice choice;
    if (!AskPictureFile(this, title_, view_->width(), view_->height(), true, &choice)) return;
    std::string error;
    bool ok;
    if (choice.svg) {
        ok = ModelAlive ? WriteSvgFigure(LocalPath(choice.path), Figure(), &error)
                        : (error = "there is no model to draw", false);
    } else {
        ok = WritePngImage(Picture(choice.scale), choice.path, &error,
                           ModelAlive ? Figure().caption : std::string());
    }
    if (!ok)
        ShowPlainMessage(this, QMessageBox::Warning, "Catoptrix", CannotWrite(choice.path, error));
}

void FigureWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title_);
    // The page turned the way the picture fits larger.
    printer.setPageOrientation(view_->width() >= view_->height() ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    SuggestPdfWhenNoPrinter(printer, title_);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPlainMessage(this, QMessageBox::Warning, "Catoptrix",
                         "The printer could not be opened.");
        return;
    }
    view_->Draw(painter, QRectF(painter.viewport()));
    painter.end();
}

void FigureWindow::CopyFigures() {
    if (!ModelAlive) return;
    QGuiApplication::clipboard()->setText(FiguresText());
}
