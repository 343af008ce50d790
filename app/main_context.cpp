// The main window's device and rendering contexts, rebuilt with the fixed GL
// state of the 3D view (ApplySceneGLState) at every resize.
#include "app/main_context.h"

#include <GL/gl.h>

#include "app/app_state.h"
#include "app/resource_log.h"
#include "app/startup_timeline.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

int SetupPixelFormat(DeviceContext dc) {
    const PixelFormatDescriptor descriptor = ScenePixelFormat();
    int format = ChoosePixelFormat(dc, descriptor);
    if (format == 0) {
        MessageBox(nullptr, "ChoosePixelFormat failed", "Error", MessageBoxOk);
        return 0;
    }
    if (!SetPixelFormat(dc, format, descriptor)) {
        MessageBox(nullptr, "SetPixelFormat failed", "Error", MessageBoxOk);
        return 0;
    }
    return 1;
}

double ClientAspect(int width, int height, double previous) {
    // NOTE: a client with no height or no width shows nothing; its ratio would
    // be infinite or zero and give the projection an empty box (a GL error), so
    // the last ratio stands until the window has an area again.
    if (height <= 0 || width <= 0) return previous;
    return double(width) / double(height);
}

void ResetMainContext() {
    ReleaseDC(MainWindow, MainDC);
    MainDC = GetDC(MainWindow);
    // Without a pixel format the steps below have no visible effect; the loop
    // ends at its next turn.
    if (SetupPixelFormat(MainDC) == 0) PostQuitMessage(0);

    RenderContext replaced = MainRC;
    MainRC = CreateGLContext(MainDC);
    MakeCurrent(MainDC, MainRC);
    if (replaced) DeleteGLContext(replaced);

    ApplySceneGLState();

    Rect client;
    GetClientRect(MainWindow, client);
    View.aspect = ClientAspect(client.right - client.left, client.bottom - client.top, View.aspect);

    SetViewProjection(View.zoomHalfWidth);
    glLoadMatrixd(View.viewMatrix);
    MarkStartupStep(StartupStep::GLContext);
}

void SwapMainBuffers() {
    SwapBuffers(MainDC);
    MarkStartupStep(StartupStep::FirstFrame);
    WriteStartupTimeline();
    if (!Shell.firstFrameLogged) LogPlatformResources("first-frame");
    Shell.firstFrameLogged = true;
}

void MakeMainContextCurrent() { MakeCurrent(MainDC, MainRC); }

void ReleaseMainContext() {
    if (MainRC) DeleteGLContext(MainRC);
    MainRC = nullptr;
    if (MainDC) ReleaseDC(MainWindow, MainDC);
    MainDC = nullptr;
}
