// Recording definitions of the GL and GLU calls used by view3d/ and spot/. The
// program's own definitions win over the shared libraries' at link time, so the
// libraries under test call these instead of Mesa.
#include "tests/gl_call_recorder.h"

#include <GL/glu.h>

namespace {

// Every entry point below appends to these lists, and they grow until ClearGlRecording empties
// them. Calls holds the raw sequence, Primitives the vertices grouped by glBegin, and Errors the
// misuse noticed on the way.
std::vector<GlCall> Calls;
std::vector<GlPrimitive> Primitives;
std::vector<std::string> Errors;
bool InsidePrimitive = false;
// These start at GL's own initial values and follow the state calls. ClearGlRecording leaves them
// alone, so a colour or width set before a clear still applies to what is drawn after it.
double ColorR = 1, ColorG = 1, ColorB = 1;
bool EdgeFlag = true;
double LineWidth = 1, PointSize = 1;
GLenum PolygonMode = GL_FILL;

void Record(const char* name, std::vector<double> args) {
    Calls.push_back({name, std::move(args)});
}

// Copies the current colour and edge flag into the vertex, so later state changes don't alter it.
// The check also keeps back() off an empty list. A rejected vertex still counts in Calls, because
// the callers record first.
void AddVertex(double x, double y, double z) {
    if (!InsidePrimitive) {
        Errors.push_back("vertex outside glBegin/glEnd");
        return;
    }
    Primitives.back().vertices.push_back({x, y, z, ColorR, ColorG, ColorB, EdgeFlag});
}

}  // namespace

void ClearGlRecording() {
    Calls.clear();
    Primitives.clear();
    Errors.clear();
    InsidePrimitive = false;
}
const std::vector<std::string>& GlRecordingErrors() {
    static std::vector<std::string> pending;
    // Rebuilt on each call, so a primitive still open is reported without staying in Errors once
    // glEnd arrives. The next call overwrites the vector that an earlier reference points to.
    pending = Errors;
    if (InsidePrimitive) pending.push_back("glBegin without glEnd");
    return pending;
}
const std::vector<GlCall>& RecordedGlCalls() { return Calls; }
const std::vector<GlPrimitive>& RecordedGlPrimitives() { return Primitives; }

std::vector<GlPrimitive> RecordedPrimitivesOf(GLenum mode) {
    std::vector<GlPrimitive> out;
    for (const GlPrimitive& p : Primitives) {
        if (p.mode == mode) out.push_back(p);
    }
    return out;
}

int CountGlCalls(const std::string& name) {
    int n = 0;
    for (const GlCall& c : Calls) n += c.name == name;
    return n;
}

// ---- the recorded entry points (C linkage from the GL headers) -------------
void glBegin(GLenum mode) {
    Record("glBegin", {double(mode)});
    if (InsidePrimitive) Errors.push_back("glBegin inside glBegin/glEnd");
    InsidePrimitive = true;
    // A nested glBegin also starts a new primitive, which takes the vertices that follow. Widths
    // and polygon mode are fixed here; changing them before glEnd affects only the next primitive.
    Primitives.push_back({mode, {}, LineWidth, PointSize, PolygonMode});
}
void glEnd() {
    Record("glEnd", {});
    if (!InsidePrimitive) Errors.push_back("glEnd without glBegin");
    InsidePrimitive = false;
}
void glVertex2d(GLdouble x, GLdouble y) {
    Record("glVertex2d", {x, y});
    AddVertex(x, y, 0.0);
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    Record("glVertex3d", {x, y, z});
    AddVertex(x, y, z);
}
void glEdgeFlag(GLboolean flag) {
    Record("glEdgeFlag", {double(flag)});
    EdgeFlag = flag != GL_FALSE;
}
void glColor3d(GLdouble r, GLdouble g, GLdouble b) {
    Record("glColor3d", {r, g, b});
    ColorR = r;
    ColorG = g;
    ColorB = b;
}
void glLineWidth(GLfloat width) {
    Record("glLineWidth", {width});
    LineWidth = width;
}
void glPointSize(GLfloat size) {
    Record("glPointSize", {size});
    PointSize = size;
}
void glPolygonMode(GLenum face, GLenum mode) {
    Record("glPolygonMode", {double(face), double(mode)});
    // A call for one face alone appears in Calls but leaves the tracked mode unchanged.
    if (face == GL_FRONT_AND_BACK) PolygonMode = mode;
}
void glClear(GLbitfield mask) { Record("glClear", {double(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    Record("glClearColor", {r, g, b, a});
}
void glMatrixMode(GLenum mode) { Record("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { Record("glLoadIdentity", {}); }
// Copies the 16 elements now, so the caller may reuse its matrix afterwards.
void glLoadMatrixd(const GLdouble* m) { Record("glLoadMatrixd", std::vector<double>(m, m + 16)); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    Record("glOrtho", {l, r, b, t, n, f});
}
void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) {
    Record("gluOrtho2D", {l, r, b, t});
}
