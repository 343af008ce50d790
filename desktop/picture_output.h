// Pictures out: File > "Save Picture…" writes what a window shows as a PNG at
// the window's size or a larger one; File > "Print" puts it on a page through
// the print dialog (printing to a PDF file needs no printer).
#pragma once

#include "app/desktop_services.h"

void SavePictureDialog(const WindowPicture& picture);
void PrintPictureDialog(const WindowPicture& picture);
