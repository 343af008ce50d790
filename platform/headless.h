// What only the headless backend offers, for tests and tools: the screen size it
// reports, resizing a window as a user would, and reading back a window's pixels.
// Input is fed with PostMessage (keys, characters, mouse, commands) like any message.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// A headless window with a menu has a menu bar of this height above its drawing area.
constexpr int HeadlessMenuBarHeight = 20;

// The screen size GetScreenSize reports (1280 x 1024 until changed).
void SetHeadlessScreenSize(int width, int height);

// Resizes the window's drawing area as a user would: its offscreen framebuffer is
// replaced and MsgSize (SizeRestored) is sent before this returns.
void ResizeHeadlessWindow(WindowHandle window, int clientWidth, int clientHeight);

// The window's last drawn picture, rows from the top, 4 bytes (R, G, B, A) a pixel.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The pixel at client (x, y), y counted from the top as in mouse coordinates.
    const std::uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};
bool ReadWindowPixels(WindowHandle window, WindowPixels& pixels);
