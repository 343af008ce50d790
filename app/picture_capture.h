// Pictures of what a window shows, for saving and printing: the window's
// drawing is repeated into an offscreen framebuffer of its own context, at its
// size or larger, and read back. Nothing on the screen changes.
#pragma once

#include <cstdint>
#include <vector>

// 8-bit RGBA, rows from the top.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Runs draw(context) into a width x height buffer of the current GL context and
// reads it back: the window's back buffer when that is the size of its viewport
// (nothing is swapped, the window still shows what it showed), else a
// framebuffer with colour and a 16-bit depth buffer, as the windows have, its
// line widths and point sizes widened by width over the window's width; the
// viewport and the bound framebuffer are then restored. False, with an empty
// picture, when the context cannot make such a framebuffer.
bool RenderOffscreen(int width, int height, void (*draw)(void* context), void* context,
                     RgbaPicture& picture);

// The 3D view as the main window shows it now (same view, same aspect), at
// width x height. Leaves the main window's context current.
bool CaptureScenePicture(int width, int height, RgbaPicture& picture);
