// The Cairo canvas and the picture files drawn through it: PNG and SVG files
// of one figure and a PDF file of several pages. Every file is written beside
// its final name and renamed into place only once it is complete, so a failed
// write leaves no partial file and keeps whatever was there before.
#pragma once

#include <functional>
#include <string>

#include "analysis/canvas.h"

// Draws one figure of the given size in points.
using FigureDrawing = std::function<void(Canvas&)>;

struct FigurePage {
    double width, height;  // points
    FigureDrawing draw;
    // The line under the figure that names the design it shows (CaptionedFigure);
    // the PNG file also holds it as its description, the PDF file as its title.
    std::string caption = "";
};

// The page with `caption` drawn under the figure, the page as much taller.
FigurePage CaptionedFigure(FigurePage page, const std::string& caption);

// A PNG file's bytes with `description` added as an uncompressed UTF-8 text
// chunk (iTXt "Description") after its header, as the figures' files hold
// their captions.
std::string PngWithDescription(std::string png, const std::string& description);

// Each returns false with one line in *error when the file cannot be written.
// PNG files have two pixels a point.
bool WritePngFigure(const std::string& path, const FigurePage& page, std::string* error);
bool WriteSvgFigure(const std::string& path, const FigurePage& page, std::string* error);
bool WritePdfFigures(const std::string& path, const std::vector<FigurePage>& pages,
                     std::string* error);
