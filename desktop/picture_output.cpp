// The picture dialogs. A picture is rendered offscreen by the window's own
// drawing at the size asked for, then written whole: a PNG goes through a
// temporary file that replaces the target only once it is complete.
#include "desktop/picture_output.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Larger sizes keep the window's aspect: the picture is the window's, finer.
constexpr int kScales[] = {1, 2, 3, 4};

QImage ToImage(const RgbaPicture& picture) {
    return QImage(picture.rgba.data(), picture.width, picture.height, picture.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

bool Render(const WindowPicture& picture, int scale, QImage* image) {
    RgbaPicture pixels;
    if (!picture.render || !picture.render(picture.width * scale, picture.height * scale, pixels))
        return false;
    *image = ToImage(pixels);
    return true;
}

QString PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
    return QDir::homePath();
}

// A modal dialog took the focus; hand it back to the window that had it, so
// keys reach the program's window again.
class FocusReturn {
  public:
    FocusReturn() : previous(QApplication::activeWindow()) {}
    ~FocusReturn() {
        if (previous) previous->activateWindow();
    }
    QWidget* Parent() const { return previous; }

  private:
    QWidget* previous;
};

void Complain(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, "Catoptrix", text);
}

}  // namespace

bool WritePngImage(const QImage& image, const QString& path, std::string* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString().toStdString();
        return false;
    }
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        *error = "the image could not be encoded";
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString().toStdString();
        return false;
    }
    return true;
}

void SuggestPdfWhenNoPrinter(QPrinter& printer, const QString& documentName) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(QDir::homePath() + "/" + documentName + ".pdf");
}

void SavePictureDialog(const WindowPicture& picture) {
    FocusReturn focus;
    QFileDialog dialog(focus.Parent(), "Save Picture",
                       PicturesFolder() + "/" + QString::fromStdString(picture.title) + ".png",
                       "PNG image (*.png)");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("png");
    auto* size = new QComboBox(&dialog);
    for (int scale : kScales)
        size->addItem(QString("%1 \u00d7 %2%3")
                          .arg(picture.width * scale)
                          .arg(picture.height * scale)
                          .arg(scale == 1 ? " (the window)" : ""),
                      scale);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("Size:", &dialog), row, 0);
        grid->addWidget(size, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    QImage image;
    if (!Render(picture, size->currentData().toInt(), &image)) {
        Complain(focus.Parent(), "The picture could not be drawn at that size.");
        return;
    }
    std::string error;
    if (!WritePngImage(image, path, &error))
        Complain(focus.Parent(),
                 QString("Cannot write %1: %2").arg(path, QString::fromStdString(error)));
}

void PrintPictureDialog(const WindowPicture& picture) {
    FocusReturn focus;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(picture.title));
    SuggestPdfWhenNoPrinter(printer, QString::fromStdString(picture.title));
    QPrintDialog dialog(&printer, focus.Parent());
    dialog.setWindowTitle("Print");
    if (dialog.exec() != QDialog::Accepted) return;
    // Finer than the screen, so the page shows the lines sharply.
    QImage image;
    if (!Render(picture, 2, &image) && !Render(picture, 1, &image)) {
        Complain(focus.Parent(), "The picture could not be drawn for printing.");
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        Complain(focus.Parent(), "The printer could not be opened.");
        return;
    }
    // The title above the picture, the picture as large as the page allows.
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    const int titleHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(picture.title));
    const QSize room(page.width(), page.height() - titleHeight);
    const QSize fitted = image.size().scaled(room, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(page.left(), page.top() + titleHeight), fitted), image);
    painter.end();
}
