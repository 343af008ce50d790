// The palette: the fixed colours by index and the random colour for any other
// index, drawn from the platform's never-seeded 15-bit generator (Rand).
#include "palette/palette.h"

#include <GL/gl.h>

#include "platform/platform.h"

namespace {

constexpr int kPaletteSize = 15;
constexpr PaletteRgb kPalette[kPaletteSize] = {
    {0.0, 0.0, 1.0},        //  0 blue
    {1.0, 0.0, 0.0},        //  1 red
    {0.0, 1.0, 1.0},        //  2 cyan
    {1.0, 0.0, 1.0},        //  3 magenta
    {0.855, 0.634, 0.494},  //  4 tan
    {0.973, 0.957, 0.529},  //  5 pale yellow
    {0.941, 0.557, 0.557},  //  6 pink
    {1.0, 0.43, 0.0},       //  7 orange
    {1.0, 1.0, 1.0},        //  8 white
    {0.9, 0.0, 0.0},        //  9 dark red
    {0.8, 0.8, 0.8},        // 10 grey
    {1.0, 1.0, 0.0},        // 11 yellow
    {0.71, 0.455, 0.988},   // 12 violet
    {0.0, 1.0, 0.0},        // 13 green
    {0.0, 0.0, 0.0},        // 14 black
};

constexpr double kRandScale = 3.051850947599719e-05;  // 1 / 32767

}  // namespace

PaletteRgb PaletteColor(int index) {
    if (index >= 0 && index < kPaletteSize) return kPalette[index];
    // NOTE: three separate statements fix the order of the draws: blue, green, red.
    PaletteRgb colour;
    colour.b = Rand() * kRandScale;
    colour.g = Rand() * kRandScale;
    colour.r = Rand() * kRandScale;
    return colour;
}

void SetColor(int index) {
    const PaletteRgb colour = PaletteColor(index);
    glColor3d(colour.r, colour.g, colour.b);
}
