// The Canvas over a cairo_t, and the PNG, SVG and PDF files drawn with it. The
// vector surfaces write through a stream callback into a FileWriter; PNG
// rendering goes to an image surface that is then streamed the same way.
#include "analysis/cairo_canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "files/file_writer.h"
#include "model/constants.h"

namespace {

// Renders figure pages through a Canvas backed by Cairo and stores them as PNG, SVG or PDF. Each
// page goes through DrawPage, which paints the background and then runs the page's own drawing
// function. A PNG is drawn and encoded in memory, given its caption as a text chunk, and then
// written in one piece; SVG and PDF surfaces stream into the FileWriter through a callback, so the
// writer must outlive the surface. Both routes end in Finish, which commits the file after a
// success status and otherwise passes on one line of error text.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kPngPixelsPerPoint = 2.0;

// Draws on a context it borrows and does not destroy. Colour, line width, dashes and font size
// live in the Cairo state, so they last from one call to the next until changed or until Unclip
// restores earlier ones.
class CairoCanvas : public Canvas {
  public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {
        cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    }

    void SetColour(const Colour& c) override { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
    void SetLineWidth(double width) override { cairo_set_line_width(cr_, width); }
    void SetDashed(bool dashed) override {
        const double pattern[2] = {4.0, 3.0};
        // A count of zero switches dashing off and the pattern is then ignored; otherwise strokes
        // run 4 units on and 3 off.
        cairo_set_dash(cr_, pattern, dashed ? 2 : 0, 0.0);
    }

    void Line(CanvasPoint from, CanvasPoint to) override {
        cairo_move_to(cr_, from.x, from.y);
        cairo_line_to(cr_, to.x, to.y);
        cairo_stroke(cr_);
    }
    void Polyline(const std::vector<CanvasPoint>& points) override {
        // A single point makes no line, and the test also protects points[0] below from an empty
        // list.
        if (points.size() < 2) return;
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        cairo_stroke(cr_);
    }
    void Circle(CanvasPoint centre, double radius) override {
        // Without a new sub-path, cairo_arc would join any current point to the start of the
        // circle with a straight line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, centre.x, centre.y, radius, 0.0, 2.0 * kPi);
        cairo_stroke(cr_);
    }
    void Dot(CanvasPoint centre, double radius) override {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, centre.x, centre.y, radius, 0.0, 2.0 * kPi);
        cairo_fill(cr_);
    }
    void StrokeRect(double x, double y, double width, double height) override {
        cairo_rectangle(cr_, x, y, width, height);
        cairo_stroke(cr_);
    }
    void FillRect(double x, double y, double width, double height) override {
        cairo_rectangle(cr_, x, y, width, height);
        cairo_fill(cr_);
    }

    // Builds a temporary image of one pixel per cell and lets Cairo stretch it. Both counts must
    // be positive, and cells must hold at least columns × rows entries, since neither is checked.
    void Image(double x, double y, double width, double height, int columns, int rows,
               const std::vector<Colour>& cells) override {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns, rows);
        // Cairo requires a flush before its pixels are touched directly and a mark_dirty
        // afterwards, or it may work from stale contents.
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int j = 0; j < rows; ++j) {
            // The stride is in bytes and may include padding, so each row is found from it and not
            // from the column count.
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(j) * stride);
            for (int i = 0; i < columns; ++i) {
                const Colour& c = cells[static_cast<size_t>(j) * columns + i];
                // An RGB24 pixel is one native 32-bit integer with red in bits 16 to 23: (1, 0.5,
                // 0) becomes 0xFF8000, as 127.5 rounds to 128.
                row[i] = (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
            }
        }
        cairo_surface_mark_dirty(image);
        cairo_save(cr_);
        // Translating before scaling keeps x and y in page units. After the scale one image pixel
        // covers one cell: 50 columns over 200 points make cells 4 points wide.
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, width / columns, height / rows);
        cairo_set_source_surface(cr_, image, 0.0, 0.0);
        // The filter belongs to the source pattern, which the call above has just created, so it
        // has to be set after it. Nearest keeps the cell edges sharp.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr_, 0.0, 0.0, columns, rows);
        cairo_fill(cr_);
        // Brings back the caller's colour and transform and lets go of the image as source, after
        // which the last reference can be dropped.
        cairo_restore(cr_);
        cairo_surface_destroy(image);
    }

    // Cairo places text by its left end and baseline, so the other alignments are turned into
    // offsets. They use the advance and the font's ascent and descent, not the ink of the letters,
    // so labels of one size line up whatever they say. With ascent 9 and descent 3, Middle puts
    // the baseline 3 below the given point.
    void Text(CanvasPoint at, const std::string& text, double size, HAlign h, VAlign v) override {
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t te;
        cairo_text_extents(cr_, text.c_str(), &te);
        cairo_font_extents_t fe;
        cairo_font_extents(cr_, &fe);
        double x = at.x;
        if (h == HAlign::Centre) x -= te.x_advance * 0.5;
        if (h == HAlign::Right) x -= te.x_advance;
        double y = at.y;
        if (v == VAlign::Top) y += fe.ascent;
        if (v == VAlign::Middle) y += (fe.ascent - fe.descent) * 0.5;
        if (v == VAlign::Bottom) y -= fe.descent;
        cairo_move_to(cr_, x, y);
        cairo_show_text(cr_, text.c_str());
        // Showing text leaves a current point at its end; clearing the path keeps it out of the
        // next shape.
        cairo_new_path(cr_);
    }
    // Measures the same advance that Text aligns by. It also changes the current font size, which
    // does no harm because Text sets its own.
    double TextWidth(const std::string& text, double size) override {
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t te;
        cairo_text_extents(cr_, text.c_str(), &te);
        return te.x_advance;
    }

    // The clip is undone by restoring the whole saved state, so colour, width and dashes set after
    // Clip are lost at Unclip. The two calls must be paired.
    void Clip(double x, double y, double width, double height) override {
        cairo_save(cr_);
        cairo_rectangle(cr_, x, y, width, height);
        cairo_clip(cr_);
    }
    void Unclip() override { cairo_restore(cr_); }

  private:
    // Clamping keeps an out-of-range value from spilling into the neighbouring channel's bits.
    static uint32_t Channel(double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }

    cairo_t* cr_;
};

constexpr double kCaptionHeight = 20.0;
constexpr double kCaptionMargin = 18.0;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// PNG stores its integers with the highest byte first, whatever the machine's own order.
void AppendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// An uncompressed international text chunk (iTXt: UTF-8, no language tag),
// which image viewers and file managers show as the picture's description.
std::string TextChunk(const std::string& keyword, const std::string& text) {
    std::string body = "iTXt" + keyword;
    // The explicit counts are needed because a string built from the bare literal would end at its
    // first zero byte.
    body += std::string("\0\0\0", 3);  // keyword's end, no compression, its method
    body += std::string("\0\0", 2);    // no language tag, no translated keyword
    body += text;
    std::string chunk;
    // The length field leaves out the four type bytes. With the keyword "Description" and 10 bytes
    // of text the body has 30 bytes and the length is 26.
    AppendBigEndian(chunk, static_cast<uint32_t>(body.size() - 4));
    chunk += body;
    // The checksum covers the type and the data but not the length; the inner call supplies zlib's
    // starting value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()),
                            static_cast<uInt>(body.size()));
    AppendBigEndian(chunk, static_cast<uint32_t>(crc));
    return chunk;
}

// The error status returned here stays with the surface, which is how a failed write reaches
// Finish.
cairo_status_t WriteToFileWriter(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<FileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

// A white page, then the figure.
void DrawPage(cairo_t* cr, const FigurePage& page) {
    // An RGB24 image starts out black and a vector page has no background, so both need the white
    // paint.
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    CairoCanvas canvas(cr);
    page.draw(canvas);
}

bool Finish(FileWriter& file, cairo_status_t status, std::string* error) {
    if (status != CAIRO_STATUS_SUCCESS) {
        // A write error already has its reason in the file; anything else is Cairo's.
        *error = file.error().empty()
                     ? std::string("cannot draw the figure: ") + cairo_status_to_string(status)
                     : file.error();
        return false;
    }
    if (!file.Commit()) {
        *error = file.error();
        return false;
    }
    return true;
}

// Draws the pages onto a vector surface that streams into `file`.
template <typename CreateSurface>
bool WriteVectorFile(const std::string& path, const std::vector<FigurePage>& pages,
                     CreateSurface create, std::string* error) {
    // Declared before the surface is made, because finishing the surface still writes through this
    // object.
    FileWriter file(path);
    if (!file.ok()) {
        *error = file.error();
        return false;
    }
    cairo_surface_t* surface = create(&file, pages.front().width, pages.front().height);
    // The metadata call applies to PDF surfaces alone; on an SVG surface it would put the surface
    // into an error state.
    if (!pages.front().caption.empty() &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_PDF) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                       pages.front().caption.c_str());
    }
    cairo_t* cr = cairo_create(surface);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The first page got its size when the surface was created. Later sizes must be set before
        // anything is drawn on their page; an SVG file has one page and does not come here.
        if (i > 0) {
            cairo_pdf_surface_set_size(surface, pages[i].width, pages[i].height);
        }
        DrawPage(cr, pages[i]);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing sends the remaining output through the callback, so the status is read after it
    // and before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return Finish(file, status, error);
}

}  // namespace

std::string PngWithDescription(std::string png, const std::string& description) {
    // Right after the header chunk, which a PNG file begins with after its
    // 8-byte signature: 4 bytes of length, 4 of type, 13 of data, 4 of CRC.
    constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    // The offset is 33 bytes; data too short to hold the header comes back unchanged.
    if (png.size() >= kAfterHeader) png.insert(kAfterHeader, TextChunk("Description", description));
    return png;
}

FigurePage CaptionedFigure(FigurePage page, const std::string& caption) {
    // The old height is taken before the page grows: a 400-point figure gets its caption centred
    // at 410 on a page of 420. The drawing function is moved into the new one, which owns it and
    // the caption.
    const double below = page.height;
    FigureDrawing figure = std::move(page.draw);
    page.draw = [figure, caption, below](Canvas& c) {
        figure(c);
        c.SetColour({0.0, 0.0, 0.0});
        c.Text({kCaptionMargin, below + kCaptionHeight * 0.5}, caption, 9.0, HAlign::Left,
               VAlign::Middle);
    };
    page.height += kCaptionHeight;
    page.caption = caption;
    return page;
}

bool WritePngFigure(const std::string& path, const FigurePage& page, std::string* error) {
    // Rounding up keeps a fractional last pixel: 100.3 points become 201 pixels.
    const int width = static_cast<int>(std::ceil(page.width * kPngPixelsPerPoint));
    const int height = static_cast<int>(std::ceil(page.height * kPngPixelsPerPoint));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPngPixelsPerPoint, kPngPixelsPerPoint);
    DrawPage(cr, page);
    cairo_destroy(cr);

    FileWriter file(path);
    if (!file.ok()) {
        cairo_surface_destroy(surface);
        *error = file.error();
        return false;
    }
    std::string png;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendToString, &png);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        if (!page.caption.empty()) png = PngWithDescription(std::move(png), page.caption);
        // The status is changed so that Finish takes the failure path and does not commit.
        if (!file.Write(png.data(), png.size())) status = CAIRO_STATUS_WRITE_ERROR;
    }
    return Finish(file, status, error);
}

bool WriteSvgFigure(const std::string& path, const FigurePage& page, std::string* error) {
    return WriteVectorFile(
        path, {page},
        [](FileWriter* file, double w, double h) {
            return cairo_svg_surface_create_for_stream(WriteToFileWriter, file, w, h);
        },
        error);
}

bool WritePdfFigures(const std::string& path, const std::vector<FigurePage>& pages,
                     std::string* error) {
    // WriteVectorFile reads pages.front() without a check, so an empty list must stop here.
    if (pages.empty()) {
        *error = path + ": no pages to write";
        return false;
    }
    return WriteVectorFile(
        path, pages,
        [](FileWriter* file, double w, double h) {
            return cairo_pdf_surface_create_for_stream(WriteToFileWriter, file, w, h);
        },
        error);
}
