// Pictures out: File > "Save Picture…" writes what a window shows as a PNG at
// the window's size or a larger one; File > "Print" puts it on a page through
// the print dialog (printing to a PDF file needs no printer).
#pragma once

#include <string>

#include "app/desktop_services.h"

#include <QString>

class QImage;
class QPrinter;
class QWidget;

void SavePictureDialog(const WindowPicture& picture);
void PrintPictureDialog(const WindowPicture& picture);

// The Save Picture dialog for a picture of width x height pixels: a file name,
// PNG or (if offered) SVG, and a size of one to four times the window's.
struct PictureFileChoice {
    QString path;
    bool svg = false;
    int scale = 1;
};
bool AskPictureFile(QWidget* parent, const QString& name, int width, int height, bool offerSvg,
                    PictureFileChoice* choice);

// Writes the image as a PNG file, whole or not at all; false with the reason.
bool WritePngImage(const QImage& image, const QString& path, std::string* error,
                   const std::string& description = "");
// With no printer the print dialog offers printing to a PDF file: name one, in
// the save folder after the document.
void SuggestPdfWhenNoPrinter(QPrinter& printer, const QString& documentName);

// The folder a save dialog starts in: the home folder; without HOME the last
// folder saved in, else the current folder (never the file system's root).
QString SaveFolder();
bool HasHome();
// A file name as the system takes it.
std::string LocalPath(const QString& path);
// The message of a failed save of `path`, naming it once.
QString CannotWrite(const QString& path, const std::string& error);
