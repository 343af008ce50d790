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

// Sets the current OpenGL colour (glColor3d) to PaletteColor(index).
void SetColor(int index);
