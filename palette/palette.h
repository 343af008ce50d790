// The colour palette shared by the 3D view and the spot diagrams: 15 fixed
// colours; any other index draws a random colour from the platform's 15-bit
// generator.
#pragma once

struct PaletteRgb {
    double r, g, b;
};

// The colour of palette index `index`. Indices outside 0-14 consume three values
// of the generator per call: the first becomes blue, the second green, the third red.
PaletteRgb PaletteColor(int index);

// The palette's fixed entries by name (their colours are in palette.cpp).
constexpr int kBlue = 0;
constexpr int kRed = 1;
constexpr int kCyan = 2;
constexpr int kMagenta = 3;
constexpr int kTan = 4;
constexpr int kPaleYellow = 5;
constexpr int kPink = 6;
constexpr int kOrange = 7;
constexpr int kWhite = 8;
constexpr int kDarkRed = 9;
constexpr int kGrey = 10;
constexpr int kYellow = 11;
constexpr int kViolet = 12;
constexpr int kGreen = 13;
constexpr int kBlack = 14;

// Sets the current OpenGL colour (glColor3d) to PaletteColor(index).
void SetColor(int index);
