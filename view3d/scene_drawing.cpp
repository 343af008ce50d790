// DrawScene and the mirrors: each mesh triangle as its own GL_TRIANGLES
// primitive, first filled in black (when FillMirrors is on) so that the depth
// test hides what lies behind a face, then as a wireframe whose edge flags
// keep the grid lines and drop the cell diagonals.
#include "view3d/scene_drawing.h"

#include <GL/gl.h>

#include "model/records.h"
#include "palette/palette.h"
#include "palette/stroke_scale.h"

namespace {

SceneBufferSwap BufferSwap = nullptr;

// Wireframe colour of surfaces 1 to 4: red, cyan, green, yellow.
constexpr int kWireframeColor[kSurfaceCount] = {kBlue, kRed, kCyan, kGreen, kYellow, kBlue};

void Vertex(const Vec3& v) { glVertex3d(v.x, v.y, v.z); }

void FillFaces(const SurfaceRecord& surface) {
    for (int t = 0; t < surface.triangleCount; ++t) {
        const Triangle& triangle = surface.triangles[t];
        glBegin(GL_TRIANGLES);
        Vertex(triangle.v[0]);
        Vertex(triangle.v[1]);
        Vertex(triangle.v[2]);
        glEnd();
    }
}

// Only the edges first -> second and second -> third are drawn: the edge flag
// set before a vertex marks the edge that starts at it.
void DrawWireframe(const SurfaceRecord& surface) {
    for (int t = 0; t < surface.triangleCount; ++t) {
        const Triangle& triangle = surface.triangles[t];
        glBegin(GL_TRIANGLES);
        glEdgeFlag(GL_TRUE);
        Vertex(triangle.v[0]);
        Vertex(triangle.v[1]);
        glEdgeFlag(GL_FALSE);
        Vertex(triangle.v[2]);
        glEnd();
    }
}

}  // namespace

void SetSceneBufferSwap(SceneBufferSwap swap) { BufferSwap = swap; }

PixelFormatDescriptor ScenePixelFormat() {
    PixelFormatDescriptor descriptor;
    descriptor.flags =
        PixelDrawToWindow | PixelSupportOpenGL | PixelDoubleBuffer | PixelSwapExchange;
    descriptor.pixelType = PixelTypeRgba;
    descriptor.colorBits = 32;
    descriptor.redBits = descriptor.greenBits = descriptor.blueBits = descriptor.alphaBits = 8;
    descriptor.accumBits = 64;
    descriptor.depthBits = 16;
    descriptor.stencilBits = 0;
    return descriptor;
}

void ApplySceneGLState() {
    glShadeModel(GL_FLAT);
    glClearColor(0, 0, 0, 0);
    glClearDepth(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
}

void DrawScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMirrors();
    DrawRays();
    if (BufferSwap) BufferSwap();
}

void DrawMirrors() {
    LineWidth(2.0f);
    for (int k = 1; k <= 4; ++k) {
        const SurfaceRecord& surface = Surfaces[k];
        SetColor(kBlack);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (FillMirrors != 0) FillFaces(surface);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        SetColor(kWireframeColor[k]);
        DrawWireframe(surface);
    }
}
