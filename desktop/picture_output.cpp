// The picture dialogs. A picture is rendered offscreen by the window's own
// drawing at the size asked for, then written whole through the file writer,
// which replaces the target only once the file is complete.
#include "desktop/picture_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "analysis/cairo_canvas.h"
#include "desktop/plain_message.h"
#include "files/file_writer.h"
#include "files/save_folder.h"

namespace {

// Larger sizes keep the window's aspect: the picture is the window's, finer.
constexpr int kScales[] = {1, 2, 3, 4};

// The QImage constructor only wraps the given pixels, so copy gives the result storage of its own;
// Render's pixel buffer is gone once it returns. Rows are taken as tightly packed, four bytes a
// pixel.
QImage ToImage(const RgbaPicture& picture) {
    return QImage(picture.rgba.data(), picture.width, picture.height, picture.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

// Returns false, with *image untouched, when there is no render callback or it fails. Both sides
// are multiplied, so the pixels grow with the square of the scale: 1000 × 700 at 3 is 3000 × 2100,
// about 25 MB.
bool Render(const WindowPicture& picture, int scale, QImage* image) {
    RgbaPicture pixels;
    if (!picture.render || !picture.render(picture.width * scale, picture.height * scale, pixels))
        return false;
    *image = ToImage(pixels);
    return true;
}

QString PicturesFolder() {
    // The last folder saved in comes first, as the open dialogs keep theirs.
    if (!HasHome() || !RememberedSaveFolder().empty()) return SaveFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
    return QDir::homePath();
}

// A modal dialog took the focus; hand it back to the window that had it, so
// keys reach the program's window again.
class FocusReturn {
  public:
    FocusReturn() : previous(QApplication::activeWindow()) {}
    // The dialog functions declare this object first, so it is destroyed last on every return,
    // early ones included, when the dialog and printer are already gone.
    ~FocusReturn() {
        if (previous) previous->activateWindow();
    }
    QWidget* Parent() const { return previous; }

  private:
    QWidget* previous;
};

void Complain(QWidget* parent, const QString& text) {
    ShowPlainMessage(parent, QMessageBox::Warning, "Catoptrix", text);
}

// The band above the picture that holds its title: one line of 12-point text
// and as much again below it, in points.
constexpr double kTitleBandPoints = 28.0;

// The printable area of the page under the title band, in points.
QSizeF PictureRoom(const QPageLayout& layout) {
    const QSizeF paint = layout.paintRect(QPageLayout::Point).size();
    return {paint.width(), std::max(0.0, paint.height() - kTitleBandPoints)};
}

// How large the picture prints on this layout: its aspect kept, as large as
// the room under the title allows.
double PrintedArea(const QPageLayout& layout, const QSize& picture) {
    const QSizeF fitted = QSizeF(picture).scaled(PictureRoom(layout), Qt::KeepAspectRatio);
    return fitted.width() * fitted.height();
}

// The page turned the way the picture prints larger, margins kept: a picture
// wider than the room is tall lies across the page. The print dialog starts
// there, so the user can still turn it back.
void TurnPageToFit(QPrinter& printer, const QSize& picture) {
    QPageLayout portrait = printer.pageLayout(), landscape = printer.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    landscape.setOrientation(QPageLayout::Landscape);
    printer.setPageOrientation(PrintedArea(landscape, picture) > PrintedArea(portrait, picture)
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
}

// The title at the top of the printable area, the picture centred under it
// as large as the room allows, its pixels kept exactly: a PDF holds them
// compressed without loss (never as a JPEG, which would smear the one-pixel
// lines and the black field).
bool PrintPage(QPagedPaintDevice& device, const QImage& image, const QString& title) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    const int titleHeight = int(std::lround(kTitleBandPoints * device.logicalDpiY() / 72.0));
    painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title);
    QRect room(page.left(), page.top() + titleHeight, page.width(), page.height() - titleHeight);
    QRect placed(QPoint(0, 0), image.size().scaled(room.size(), Qt::KeepAspectRatio));
    placed.moveCenter(room.center());
    painter.drawImage(placed, image);
    return painter.end();
}

}  // namespace

bool HasHome() {
    const char* home = std::getenv("HOME");
    return home && *home;
}

QString SaveFolder() {
    if (HasHome() && RememberedSaveFolder().empty()) return QDir::homePath();
    return QFile::decodeName(QByteArray::fromStdString(ProposedSaveFolder()));
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString CannotWrite(const QString& path, const std::string& error) {
    const QString reason = QString::fromStdString(error);
    // The writer's reasons name the file already.
    if (error.rfind(LocalPath(path), 0) == 0) return "Cannot write the file: " + reason;
    return QString("Cannot write %1: %2").arg(path, reason);
}

// Encoded in memory, then written by the programs' one file writer (its
// policy on links and devices, its mode keeping, complete or absent).
bool WritePngImage(const QImage& image, const QString& path, std::string* error,
                   const std::string& description) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        *error = "the image could not be encoded";
        return false;
    }
    const std::string bytes = png.toStdString();
    return WriteFileAtomically(LocalPath(path),
                               description.empty() ? bytes : PngWithDescription(bytes, description),
                               error);
}

void SuggestPdfWhenNoPrinter(QPrinter& printer, const QString& documentName) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(SaveFolder() + "/" + documentName + ".pdf");
}

bool AskPictureFile(QWidget* parent, const QString& name, int width, int height, bool offerSvg,
                    PictureFileChoice* choice) {
    QFileDialog dialog(parent, "Save Picture", PicturesFolder() + "/" + name + ".png",
                       offerSvg ? "PNG image (*.png);;SVG drawing (*.svg)" : "PNG image (*.png)");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* size = new QComboBox(&dialog);
    for (int scale : kScales)
        size->addItem(QString("%1 \u00d7 %2%3")
                          .arg(width * scale)
                          .arg(height * scale)
                          .arg(scale == 1 ? " (the window)" : ""),
                      scale);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        // Alt+Z reaches the sizes from the keyboard (Alt+S is the dialog's Save).
        auto* label = new QLabel(offerSvg ? "Si&ze (PNG):" : "Si&ze:", &dialog);
        label->setBuddy(size);
        grid->addWidget(label, row, 0);
        grid->addWidget(size, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    choice->path = dialog.selectedFiles().first();
    choice->svg =
        offerSvg && (choice->path.endsWith(".svg", Qt::CaseInsensitive) ||
                     (!choice->path.contains('.') && dialog.selectedNameFilter().contains("svg")));
    if (!choice->path.contains('.')) choice->path += choice->svg ? ".svg" : ".png";
    choice->scale = size->currentData().toInt();
    RememberSaveFolder(LocalPath(choice->path));
    return true;
}

void SavePictureDialog(const WindowPicture& picture) {
    FocusReturn focus;
    PictureFileChoice choice;
    if (!AskPictureFile(focus.Parent(), QString::fromStdString(picture.title), picture.width,
                        picture.height, bool(picture.drawVector), &choice))
        return;
    std::string error;
    bool written;
    if (choice.svg) {
        const double w = picture.width, h = picture.height;
        written = WriteSvgFigure(
            LocalPath(choice.path),
            {w, h, [&picture, w, h](Canvas& c) { picture.drawVector(c, w, h); }}, &error);
    } else {
        QImage image;
        if (!Render(picture, choice.scale, &image)) {
            Complain(focus.Parent(), "The picture could not be drawn at that size.");
            return;
        }
        written = WritePngImage(image, choice.path, &error);
    }
    if (!written) Complain(focus.Parent(), CannotWrite(choice.path, error));
}

void PrintPictureDialog(const WindowPicture& picture) {
    FocusReturn focus;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(picture.title));
    SuggestPdfWhenNoPrinter(printer, QString::fromStdString(picture.title));
    TurnPageToFit(printer, QSize(picture.width, picture.height));
    QPrintDialog dialog(&printer, focus.Parent());
    dialog.setWindowTitle("Print");
    if (dialog.exec() != QDialog::Accepted) return;
    // Finer than the screen, so the page shows the lines sharply.
    QImage image;
    if (!Render(picture, 2, &image) && !Render(picture, 1, &image)) {
        Complain(focus.Parent(), "The picture could not be drawn for printing.");
        return;
    }
    // Printing to a PDF file goes through the file writer like every other
    // save (a link, a FIFO or a device at the name is refused; the file is
    // complete or absent); a real printer takes the page from QPrinter.
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString title = QString::fromStdString(picture.title);
    if (!toFile) {
        if (!PrintPage(printer, image, title))
            Complain(focus.Parent(), "The printer could not be opened.");
        return;
    }
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        if (!PrintPage(writer, image, title)) {
            Complain(focus.Parent(), "The PDF could not be drawn.");
            return;
        }
    }
    std::string error;
    if (!WriteFileAtomically(LocalPath(printer.outputFileName()), pdf.toStdString(), &error))
        Complain(focus.Parent(), CannotWrite(printer.outputFileName(), error));
}
