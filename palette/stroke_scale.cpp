// At scale 1 the widths reach GL exactly as given (x * 1.0f == x), so the
// window's own drawing is unchanged.
#include "palette/stroke_scale.h"

#include <GL/gl.h>

namespace {

float strokeScale = 1.0f;

}  // namespace

void SetStrokeScale(float scale) { strokeScale = scale > 0.0f ? scale : 1.0f; }

void LineWidth(float pixels) { glLineWidth(pixels * strokeScale); }

void PointSize(float pixels) { glPointSize(pixels * strokeScale); }
