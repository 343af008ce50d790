// What a desktop adds to the program's windows: dialogs and windows that need a
// toolkit of their own (saving and printing pictures, help). The viewer installs
// the Qt implementation at start; without one, as on the headless platform the
// window tests use, these commands do nothing.
#pragma once

#include <functional>
#include <string>

#include "analysis/canvas.h"
#include "app/picture_capture.h"
#include "platform/platform.h"

// What a window shows, as the picture commands need it.
struct WindowPicture {
    std::string title;  // the window's title, also the suggested file name
    int width = 0;      // the drawing area now, device pixels
    int height = 0;
    // Renders the picture at width x height (the window's aspect); false on failure.
    std::function<bool(int width, int height, RgbaPicture& picture)> render;
    // The picture as vectors on a canvas of width x height points (the window's
    // pixels), for the windows that have one (the spot windows); empty otherwise.
    std::function<void(Canvas& canvas, double width, double height)> drawVector;
};

// The answers to "save the design's unsaved changes first?".
enum class UnsavedChangesChoice { Save, Discard, Cancel };

struct DesktopServices {
    // File > "Save Picture…": asks for a file and a size, writes the picture.
    void (*savePicture)(const WindowPicture& picture) = nullptr;
    // File > "Print": the print dialog, then the picture on one page.
    void (*printPicture)(const WindowPicture& picture) = nullptr;
    // Help > "Keys and Mouse" and Help > "About Catoptrix".
    void (*showKeysAndMouse)() = nullptr;
    void (*showAbout)() = nullptr;
    // Windows > "Spot Matrix" and Windows > "Design Report".
    void (*openSpotMatrix)() = nullptr;
    void (*openDesignReport)() = nullptr;
    // Windows > "Wavefront" and Windows > "PSF and MTF".
    void (*openWavefront)() = nullptr;
    void (*openPsfMtf)() = nullptr;
    // A spot window's observation plane moved, a spot window opened or closed,
    // or the model was rebuilt: the analysis windows follow.
    void (*spotPlanesChanged)() = nullptr;
    // Before unsaved design changes would be lost: save, discard or cancel.
    UnsavedChangesChoice (*askAboutUnsavedChanges)() = nullptr;
};

// Tells the desktop's windows that the spot planes or the model changed.
void NotifySpotPlanesChanged();

void InstallDesktopServices(const DesktopServices& services);
const DesktopServices& Desktop();
