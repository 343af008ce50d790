// The main window procedure. Creation runs the whole start-up computation; from
// then on every handler changes the view state or a view flag and redraws the
// scene. The window's destruction closes the spot windows, releases the ray
// tables and ends the message loop.
#include "app/main_window.h"

#include "app/app_state.h"
#include "app/design_session.h"
#include "app/desktop_services.h"
#include "app/early_model.h"
#include "app/main_context.h"
#include "app/resource_log.h"
#include "app/spot_window.h"
#include "model/lost_rays.h"
#include "model/ray_tables.h"
#include "pipeline/model_build.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

void OnCreate(WindowHandle window) {
    MainWindow = window;  // known from here on, before CreateWindow returns
    SetStartUpViewFlags();
    // Parameters, tables, fan, meshes, bundles, field bundles, for the
    // concentric rings (BundlePattern 2); started early when the viewer could.
    CompleteModelBuild(kStartUpBundlePattern);
    MainDC = GetDC(window);
    SetSceneBufferSwap(SwapMainBuffers);
    // Everything after this works in scene coordinates, centred on the origin.
    SetStartUpView(CentreModelBuild());
    ModelAlive = true;
    if (!DesignPath().empty()) SetWindowTitle(window, MainWindowTitle());
    ShowLostRays();
}

void OnDestroy() {
    LogPlatformResources("exit");
    // The spot windows draw from the same tables: they go first, then nothing
    // queued can reach a drawing routine once the tables are released.
    CloseSpotWindows();
    ModelAlive = false;
    ReleaseRayTables();
    ReleaseMainContext();
    PostQuitMessage(0);
}

void PostRedraw(WindowHandle window) { PostMessage(window, MsgCommand, IDM_REDRAW, 0); }

void OnSize(WindowHandle window, WParam sizeType) {
    if (sizeType != SizeRestored && sizeType != SizeMaximized) return;
    ResetMainContext();
    Rect client;
    GetClientRect(window, client);
    MainWidth = client.right;
    MainHeight = client.bottom;
    PostRedraw(window);
}

// Home: the view as at start-up, rotation included (R keeps the rotation).
void ResetWholeView() {
    SetStartUpViewMatrix();
    ResetView();
}

// Escape and "Exit" (once unsaved design changes are asked about) destroy the
// window rather than only running its destruction handling: the platform then
// drops the redraw requests still queued for it, and none of them reaches the
// released tables.
void OnKeyDown(WindowHandle window, unsigned key) {
    switch (key) {
        case KeyEscape:
            if (MayDiscardDesign(window)) DestroyWindow(window);
            return;
        case KeyLeft: PanView(PanDirection::Left); break;
        case KeyRight: PanView(PanDirection::Right); break;
        case KeyUp: PanView(PanDirection::Up); break;
        case KeyDown: PanView(PanDirection::Down); break;
        case KeyF1: FillMirrors = 1 - FillMirrors; break;
        case KeyF2: ShowNormals = 1 - ShowNormals; break;
        case KeyF3: FirstRaySegment = FirstRaySegment == 4 ? 0 : 4; break;
        case KeyF4: LastRaySegment = LastRaySegment == 4 ? -1 : 4; break;
        case KeyHome: ResetWholeView(); break;
        default: return;
    }
    RedrawScene();
}

// Rotation steps (about the screen's y, x and z axes); only their signs count.
void Rotate(int yStep, int xStep, int zStep) {
    UpdateViewMatrix(yStep, xStep, zStep, View.panX, View.panY);
}

void OnChar(unsigned character) {
    switch (character) {
        case 'M': ZoomView(kZoomOutFactor); break;
        case 'm': ZoomView(kZoomInFactor); break;
        case 'R':
        case 'r': ResetView(); break;
        case 'Y': Rotate(6, 0, 0); break;
        case 'y': Rotate(-6, 0, 0); break;
        case 'X': Rotate(0, 6, 0); break;
        case 'x': Rotate(0, -6, 0); break;
        // Upper-case Z turns the negative way about the axis toward the viewer.
        case 'Z': Rotate(0, 0, -6); break;
        case 'z': Rotate(0, 0, 6); break;
        case 'C':
        case 'c': ColourRaysByField = 1 - ColourRaysByField; break;
        default: return;
    }
    RedrawScene();
}

// A drag starts strictly inside a band 5 pixels in from the left and top, 15
// from the right and 45 from the bottom of the client area...
void OnLButtonDown(int32_t x, int32_t y) {
    dragging = 0;
    lastMouseX = x;
    lastMouseY = y;
    if (4 < x && x < MainWidth - 15 && 4 < y && y < MainHeight - 45) dragging = 1;
}

// ...and stops for good (until the next press) once the pointer leaves a band
// one or two pixels wider. Each message is one step about each moved axis.
void OnMouseMove(int32_t x, int32_t y) {
    if (!dragging) return;
    if (x < 4 || x > MainWidth - 14 || y < 4 || y > MainHeight - 44) {
        dragging = 0;
        return;
    }
    Rotate(lastMouseX - x, lastMouseY - y, 0);
    RedrawScene();
    lastMouseX = x;
    lastMouseY = y;
}

// The wheel zooms as M and m do, one step a notch: away from the user shows
// less (m), towards the user more (M). Partial notches of fine-grained wheels
// add up until they make a whole one.
void OnMouseWheel(int delta) {
    static int pending = 0;
    pending += delta;
    int steps = pending / 120;
    pending -= steps * 120;
    if (steps == 0) return;
    for (; steps > 0; --steps) ZoomView(kZoomInFactor);
    for (; steps < 0; ++steps) ZoomView(kZoomOutFactor);
    RedrawScene();
}

WindowPicture ScenePicture(WindowHandle window) {
    WindowPicture picture;
    picture.title = "Catoptrix";
    Rect client;
    GetClientRect(window, client);
    picture.width = client.right;
    picture.height = client.bottom;
    picture.render = [](int width, int height, RgbaPicture& out) {
        return ModelAlive && MainRC && CaptureScenePicture(width, height, out);
    };
    return picture;
}

void OnCommand(WindowHandle window, unsigned command) {
    switch (command) {
        case IDM_EXIT:
            if (MayDiscardDesign(window)) DestroyWindow(window);
            break;
        case IDM_F1SPOT:
            if (BundlePattern != 0) OpenSpotWindow(SpotKindF1);
            break;
        case IDM_F2SPOT:
            if (BundlePattern != 0) OpenSpotWindow(SpotKindF2);
            break;
        case IDM_REDRAW: RedrawScene(); break;
        case IDM_OPEN_DESIGN: OpenDesign(window); break;
        case IDM_SAVE_DESIGN_AS: SaveDesignAs(window); break;
        case IDM_DESIGN_WINDOW: OpenDesignDialog(window); break;
        case IDM_DESIGN_REQUESTED: ShowRequestedDesign(); break;
        case IDM_PRINT:
            if (Desktop().printPicture) Desktop().printPicture(ScenePicture(window));
            break;
        case IDM_SAVE_PICTURE:
            if (Desktop().savePicture) Desktop().savePicture(ScenePicture(window));
            break;
        case IDM_HELP_KEYS:
            if (Desktop().showKeysAndMouse) Desktop().showKeysAndMouse();
            break;
        case IDM_HELP_ABOUT:
            if (Desktop().showAbout) Desktop().showAbout();
            break;
        case IDM_SPOT_MATRIX:
            if (Desktop().openSpotMatrix && BundlePattern != 0) Desktop().openSpotMatrix();
            break;
        case IDM_DESIGN_REPORT:
            if (Desktop().openDesignReport) Desktop().openDesignReport();
            break;
        case IDM_WAVEFRONT:
            if (Desktop().openWavefront && BundlePattern != 0) Desktop().openWavefront();
            break;
        case IDM_PSF_MTF:
            if (Desktop().openPsfMtf && BundlePattern != 0) Desktop().openPsfMtf();
            break;
        default: break;
    }
}

int32_t MouseX(LParam lParam) { return int32_t(LowWord(lParam)); }
int32_t MouseY(LParam lParam) { return int32_t(HighWord(lParam)); }

}  // namespace

// Lost rays are left out of every picture; the status text says so.
void ShowLostRays() {
    if (MainWindow) SetStatusText(MainWindow, LostRaysText(LostRays()));
}

// A picture that a later one would overwrite is skipped: when more input or
// another redraw is already queued, the scene is drawn once, after them. A
// redraw request goes behind waiting input that might not redraw (a key
// without a binding), so the last picture always comes; an isolated key
// draws at once.
void RedrawScene() {
    if (!ModelAlive || !MainRC) return;
    const QueuedForWindow queued = PeekQueuedFor(MainWindow, IDM_REDRAW);
    if (queued.redraw) return;
    if (queued.input) {
        PostRedraw(MainWindow);
        return;
    }
    DrawScene();
}

LResult MainWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case MsgCreate: OnCreate(window); return 0;
        case MsgDestroy: OnDestroy(); return 0;
        case MsgSize: OnSize(window, wParam); return 0;
        case MsgMove: PostRedraw(window); return 0;
        // An exposed window is drawn again at once; the platform keeps at most
        // one paint pending per window, so a burst of exposures draws once.
        case MsgPaint: RedrawScene(); return 0;
        case MsgKeyDown: OnKeyDown(window, LowWord(wParam)); return 0;
        case MsgChar: OnChar(LowWord(wParam)); return 0;
        case MsgLButtonDown: OnLButtonDown(MouseX(lParam), MouseY(lParam)); return 0;
        case MsgMouseMove: OnMouseMove(MouseX(lParam), MouseY(lParam)); return 0;
        case MsgLButtonUp: dragging = 0; return 0;
        case MsgMouseWheel: OnMouseWheel(WheelDelta(wParam)); return 0;
        case MsgCommand: OnCommand(window, LowWord(wParam)); return 0;
        // The close box: unsaved design changes are asked about first.
        case MsgClose:
            if (MayDiscardDesign(window)) DestroyWindow(window);
            return 0;
        default: return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}
