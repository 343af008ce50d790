// The GL half of the spot diagrams: the frame of a spot window, its spots and
// marker crosses, and the Airy circles. Draws into the current context; the
// spot window makes its own context current and swaps afterwards.
#pragma once

// Fits the 2D projection to the spots of window `index` (1 F1, 2 F2) on its
// observation plane; `aspect` is client width / client height. Sets a black
// clear colour and leaves GL_MODELVIEW selected with an identity matrix.
void SetSpotProjection(double aspect, int index);

// Clears the colour buffer and draws the spots of focus f (1 F1, 2 F2) on its
// observation plane and the marker cross of every ray set on the nominal plane.
void DrawSpots(int f);

// A circle of 36 separate GL_LINES chords; colour red for type 1, green for type 2,
// white otherwise.
void DrawAiryCircle(double cx, double cy, double radius, int type);
