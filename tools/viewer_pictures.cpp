// The viewer's windows on the headless backend: the main window is created as
// the program creates it (its creation runs the whole start-up), the spot
// windows are opened from its "Windows" menu commands, and every queued redraw
// is dispatched before the pixels are read.
#include "tools/viewer_pictures.h"

#include <cairo.h>

#include <cstdint>

#include "analysis/cairo_canvas.h"
#include "analysis/report_figures.h"
#include "app/app_state.h"
#include "app/design_session.h"
#include "app/win_main.h"
#include "files/file_writer.h"
#include "model/ray_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

void DispatchQueued() {
    WindowMessage message;
    while (PeekMessage(message)) {
        if (message.message != MsgQuit) DispatchMessage(message);
    }
}

cairo_status_t AppendChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// RGBA rows from the top into an opaque Cairo image, then PNG, described by
// the design on screen as the report's figures are.
bool WritePixelsPng(const std::string& path, const WindowPixels& pixels, std::string* error) {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint8_t* p = pixels.At(x, y);
            row[x] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(image);
    std::string png;
    const bool encoded =
        cairo_surface_write_to_png_stream(image, AppendChunk, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    FileWriter file(path);
    const bool written = file.ok() && encoded &&
                         file.Write(PngWithDescription(png, FigureCaption(ShownDesignLabel()))) &&
                         file.Commit();
    if (!written)
        *error = file.error().empty() ? path + ": cannot write the picture" : file.error();
    return written;
}

bool Capture(WindowHandle window, const std::string& path, std::string* error) {
    WindowPixels pixels;
    if (!window || !ReadWindowPixels(window, pixels) || pixels.width <= 0) {
        *error = path + ": the window drew nothing";
        return false;
    }
    return WritePixelsPng(path, pixels, error);
}

const char* const kMainWindow = "main-window.png";
const char* const kSpotWindowF1 = "spot-window-F1.png";
const char* const kSpotWindowF2 = "spot-window-F2.png";
const char* const kMainWindowRays = "main-window-rays.png";

}  // namespace

std::vector<std::string> ViewerPictureNames() {
    return {kMainWindow, kSpotWindowF1, kSpotWindowF2, kMainWindowRays};
}

bool WriteViewerPictures(const std::string& folder, const std::string& designFile,
                         std::string* error) {
    if (!StartPlatform()) {
        *error = std::string("no headless OpenGL for the viewer's pictures: ") + PlatformError();
        return false;
    }
    SetHeadlessScreenSize(1280, 1024);
    if (!designFile.empty()) {
        const std::vector<std::string> messages = SelectStartUpDesign(designFile);
        if (!messages.empty()) {
            *error = messages.front();
            return false;
        }
    }
    if (!CreateMainWindow()) {
        *error = "the viewer's main window could not be created";
        return false;
    }
    DispatchQueued();
    SendMessage(MainWindow, MsgCommand, IDM_F1SPOT, 0);
    DispatchQueued();
    SendMessage(MainWindow, MsgCommand, IDM_F2SPOT, 0);
    DispatchQueued();
    bool ok = Capture(MainWindow, folder + "/" + kMainWindow, error) &&
              Capture(F1SpotWindow, folder + "/" + kSpotWindowF1, error) &&
              Capture(F2SpotWindow, folder + "/" + kSpotWindowF2, error);
    // The start-up view shows no rays; F3 and F4 show every ray from the entrance.
    SendMessage(MainWindow, MsgKeyDown, KeyF3, 0);
    SendMessage(MainWindow, MsgKeyDown, KeyF4, 0);
    DispatchQueued();
    ok = ok && Capture(MainWindow, folder + "/" + kMainWindowRays, error);
    DestroyWindow(MainWindow);  // releases the ray tables
    DispatchQueued();
    return ok;
}
