// Line widths and point sizes of the 3D view and the spot diagrams are in the
// window's pixels. A picture drawn n times larger than the window (Save
// Picture at 2x to 4x, Print) draws them n times wider, so it shows the
// window's picture, finer, instead of hairlines lost in a field n times as
// large.
#pragma once

// The factor for the drawing that follows: 1 on the screen.
void SetStrokeScale(float scale);

// glLineWidth and glPointSize of `pixels` window pixels at the current scale.
void LineWidth(float pixels);
void PointSize(float pixels);

// Scales strokes by `scale` while it lives, then goes back to the window's.
class ScopedStrokeScale {
  public:
    explicit ScopedStrokeScale(float scale) { SetStrokeScale(scale); }
    ~ScopedStrokeScale() { SetStrokeScale(1.0f); }
    ScopedStrokeScale(const ScopedStrokeScale&) = delete;
    ScopedStrokeScale& operator=(const ScopedStrokeScale&) = delete;
};
