// A headless OpenGL compatibility context for tests: Mesa's surfaceless EGL
// platform with an offscreen framebuffer (RGBA8 colour, 16-bit depth) of the
// given size bound for drawing, so real GL state and pixels can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GlTestContext {
  public:
    GlTestContext(int width, int height);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // False (with the reason in error()) when no context could be made.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // The framebuffer's pixels, rows from the bottom, 4 bytes (R, G, B, A) a pixel.
    std::vector<std::uint8_t> ReadPixels() const;
    const std::uint8_t* Pixel(const std::vector<std::uint8_t>& rgba, int x, int y) const {
        return &rgba[(std::size_t(y) * width_ + x) * 4];
    }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
    bool ok_ = false;
    std::string error_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
};
