// A stand-in for the OpenGL 1.1 and GLU entry points the drawing code calls:
// linked into a test program, these definitions take the place of libGL's, so
// every call is recorded (no context or display is needed) and the immediate-
// mode primitives can be read back with their vertices and colours.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

struct GlCall {
    std::string name;          // "glBegin", "glVertex3d", ...
    std::vector<double> args;  // numeric arguments in order (enums as numbers)
};

struct GlVertex {
    double x, y, z;
    double r, g, b;  // current colour when the vertex was given
    bool edgeFlag;   // current edge flag when the vertex was given
};

// One glBegin ... glEnd pair.
struct GlPrimitive {
    GLenum mode;
    std::vector<GlVertex> vertices;
    double lineWidth, pointSize;  // at glBegin
    GLenum polygonMode;           // front-and-back mode at glBegin
};

void ClearGlRecording();
const std::vector<GlCall>& RecordedGlCalls();
const std::vector<GlPrimitive>& RecordedGlPrimitives();
// The primitives of one mode, in order.
std::vector<GlPrimitive> RecordedPrimitivesOf(GLenum mode);
// Misuse seen so far: a vertex outside glBegin/glEnd, nested or unmatched pairs.
const std::vector<std::string>& GlRecordingErrors();
// How many calls of that name were recorded.
int CountGlCalls(const std::string& name);
