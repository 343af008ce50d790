// The F1 and F2 spot diagram windows: one procedure over two sets of
// constants. Every draw selects the window's own context and leaves the main
// window's context current again; a window that moves, is resized or closes
// asks the main window and the other spot window to redraw what it uncovered.
#include "app/spot_window.h"

#include "app/app_state.h"
#include "app/desktop_services.h"
#include "app/main_context.h"
#include "app/spot_picture.h"
#include "model/records.h"
#include "spot/spot_drawing.h"
#include "spot/spot_view.h"

namespace {

struct SpotConstants {
    const char* className;
    const char* title;
    SpotKind index;          // window index of SetSpotProjection and DrawSpots
    const double* nominalZ;  // start and reset value of the observation plane
    double upFactor;         // VK_UP: towards z = 0 by a relative step
    double downFactor;       // VK_DOWN: away from z = 0
    double yInScreenUnits;   // window top, in units of the smaller screen side
    WindowHandle* handle;    // this kind's window
    WindowHandle* other;     // the other spot window, notified on move, resize, close
    SpotWindowState* state;
};

// The F1 cone is slow, so its plane steps are larger (1 / 1.00005) than at
// the fast F2 cone (1 / 1.0000008).
const SpotConstants kF1 = {"F1SpotDiagram",    "F1 Spot Diagram", SpotKindF1, &F1NominalZ,
                           0.9999500024998749, 1.00005,           0.09765625, &F1SpotWindow,
                           &F2SpotWindow,      &F1SpotState};
const SpotConstants kF2 = {"F2SpotDiagram",  "F2 Spot Diagram", SpotKindF2,  &F2NominalZ,
                           0.99999920000064, 1.0000008,         0.537109375, &F2SpotWindow,
                           &F1SpotWindow,    &F2SpotState};

const SpotConstants& ConstantsOf(SpotKind kind) { return kind == SpotKindF1 ? kF1 : kF2; }

void PostRedraw(WindowHandle window) {
    if (window) PostMessage(window, MsgCommand, IDM_REDRAW, 0);
}

// F1 shows both diffraction limits, its own (red) and the final one (green).
void DrawAiryCircles(const SpotConstants& k) {
    if (k.index == SpotKindF1) DrawAiryCircle(0.0, 0.0, AiryRadiusF1, 1);
    DrawAiryCircle(0.0, 0.0, AiryRadiusF2, 2);
}

// Spots and circles in the window's own context; with `fitFrame` the frame is
// fitted to the spots first, otherwise they are shown in the frame as it was.
void DrawSpotWindow(const SpotConstants& k, bool fitFrame) {
    SpotWindowState& s = *k.state;
    if (!ModelAlive || !s.renderingContext) return;
    MakeCurrent(s.deviceContext, s.renderingContext);
    if (fitFrame) {
        SetSpotProjection(s.aspect, k.index);
        s.frame = SpotFrameOf(s.aspect, k.index);
    }
    DrawSpots(k.index);
    DrawAiryCircles(k);
    SwapBuffers(s.deviceContext);
    MakeMainContextCurrent();
}

// A fresh device context and rendering context; the replaced context is
// deleted once its successor exists.
void RebuildSpotContext(const SpotConstants& k, WindowHandle window) {
    SpotWindowState& s = *k.state;
    if (s.pixelFormatRefused) return;
    if (s.deviceContext) ReleaseDC(window, s.deviceContext);
    s.deviceContext = GetDC(window);
    if (SetupPixelFormat(s.deviceContext) == 0) {
        // One box for the window, not one for its creation and another for the
        // size message that its showing sends.
        s.pixelFormatRefused = true;
        PostQuitMessage(0);
    }
    RenderContext replaced = s.renderingContext;
    s.renderingContext = CreateGLContext(s.deviceContext);
    if (replaced) DeleteGLContext(replaced);
}

double WindowAspect(WindowHandle window, double previous) {
    Rect client;
    GetClientRect(window, client);
    return ClientAspect(client.right - client.left, client.bottom - client.top, previous);
}

void OnCreate(const SpotConstants& k, WindowHandle window) {
    if (k.index == SpotKindF1) AiryRadiusF1 = ComputeAiryRadiusF1();
    AiryRadiusF2 = ComputeAiryRadiusF2();
    RebuildSpotContext(k, window);
    // Showing may already deliver the first size message, which draws the
    // plane as it was; the nominal plane below is drawn right after.
    ShowWindow(window);
    UpdateWindow(window);
    k.state->aspect = WindowAspect(window, k.state->aspect);
    observationPlaneZ[k.index] = *k.nominalZ;
    DrawSpotWindow(k, true);
    NotifySpotPlanesChanged();
}

void OnSize(const SpotConstants& k, WindowHandle window, WParam sizeType, LParam lParam) {
    if (sizeType != SizeRestored && sizeType != SizeMaximized) return;
    const int width = int(LowWord(lParam));
    const int height = int(HighWord(lParam));
    RebuildSpotContext(k, window);
    k.state->aspect = ClientAspect(width, height, k.state->aspect);
    DrawSpotWindow(k, true);
    PostRedraw(window);
    PostRedraw(MainWindow);
    PostRedraw(*k.other);
}

void OnMove(const SpotConstants& k) {
    PostRedraw(MainWindow);
    PostRedraw(*k.other);
}

void OnKeyDown(const SpotConstants& k, WindowHandle window, unsigned key) {
    if (key == KeyUp)
        observationPlaneZ[k.index] = observationPlaneZ[k.index] * k.upFactor;
    else if (key == KeyDown)
        observationPlaneZ[k.index] = observationPlaneZ[k.index] * k.downFactor;
    else
        return;
    // A held key arrives faster than frames are drawn: as in the main window, a
    // picture that a later one would overwrite is skipped, and the last one
    // always comes (a redraw goes behind input that might not draw).
    const QueuedForWindow queued = PeekQueuedFor(window, IDM_REDRAW);
    if (queued.redraw) return;
    if (queued.input) return PostRedraw(window);
    DrawSpotWindow(k, false);  // same frame: the spot is seen growing or shrinking through focus
    NotifySpotPlanesChanged();
}

void OnChar(const SpotConstants& k, WindowHandle window, unsigned character) {
    if (character != 'R' && character != 'r') return;
    observationPlaneZ[k.index] = *k.nominalZ;
    k.state->aspect = WindowAspect(window, k.state->aspect);
    DrawSpotWindow(k, true);
    NotifySpotPlanesChanged();
}

// The one place a spot window gives up its surface, whichever way it closes
// ("Close" or the title bar): the device context is released once, the stored
// handle is cleared so no notification goes to a dead window, and the
// windows it uncovers are asked to redraw.
void OnDestroy(const SpotConstants& k, WindowHandle window) {
    SpotWindowState& s = *k.state;
    if (s.deviceContext) ReleaseDC(window, s.deviceContext);
    if (s.renderingContext) DeleteGLContext(s.renderingContext);
    s.deviceContext = nullptr;
    s.renderingContext = nullptr;
    s.pixelFormatRefused = false;
    if (*k.handle == window) *k.handle = nullptr;
    PostRedraw(*k.other);
    PostRedraw(MainWindow);
    MakeMainContextCurrent();
    NotifySpotPlanesChanged();
}

// The spots and circles as the window shows them, into the current target.
void DrawSpotContent(void* constants) {
    const SpotConstants& k = *static_cast<const SpotConstants*>(constants);
    DrawSpots(k.index);
    DrawAiryCircles(k);
}

// The window's picture at any size of its aspect: the same drawing in the same
// frame (the projection is the context's, as last fitted), offscreen.
WindowPicture SpotPicture(const SpotConstants& k, WindowHandle window) {
    WindowPicture picture;
    picture.title = k.title;
    Rect client;
    GetClientRect(window, client);
    picture.width = client.right;
    picture.height = client.bottom;
    const SpotConstants* constants = &k;
    picture.drawVector = [constants](Canvas& canvas, double width, double height) {
        if (!ModelAlive) return;
        DrawSpotWindowPicture(canvas, constants->index, constants->state->frame, width, height);
    };
    picture.render = [constants](int width, int height, RgbaPicture& out) {
        SpotWindowState& s = *constants->state;
        if (!ModelAlive || !s.renderingContext) return false;
        MakeCurrent(s.deviceContext, s.renderingContext);
        const bool ok = RenderOffscreen(width, height, DrawSpotContent,
                                        const_cast<SpotConstants*>(constants), out);
        MakeMainContextCurrent();
        return ok;
    };
    return picture;
}

void OnCommand(const SpotConstants& k, WindowHandle window, unsigned command) {
    switch (command) {
        // Closing destroys the window; its destruction does the rest.
        case IDM_CLOSE: SendMessage(window, MsgClose, 0, 0); break;
        case IDM_REDRAW: DrawSpotWindow(k, false); break;
        case IDM_PRINT:
            if (Desktop().printPicture) Desktop().printPicture(SpotPicture(k, window));
            break;
        case IDM_SAVE_PICTURE:
            if (Desktop().savePicture) Desktop().savePicture(SpotPicture(k, window));
            break;
        default: break;
    }
}

LResult SpotWindowProcedure(const SpotConstants& k, WindowHandle window, unsigned message,
                            WParam wParam, LParam lParam) {
    switch (message) {
        case MsgCreate: OnCreate(k, window); return 0;
        case MsgSize: OnSize(k, window, wParam, lParam); return 0;
        case MsgMove: OnMove(k); return 0;
        // Exposure redraws in the current frame, like a redraw request.
        case MsgPaint: DrawSpotWindow(k, false); return 0;
        case MsgKeyDown: OnKeyDown(k, window, LowWord(wParam)); return 0;
        case MsgChar: OnChar(k, window, LowWord(wParam)); return 0;
        case MsgCommand: OnCommand(k, window, LowWord(wParam)); return 0;
        case MsgDestroy: OnDestroy(k, window); return 0;
        default: return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}

}  // namespace

LResult F1SpotWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return SpotWindowProcedure(kF1, window, message, wParam, lParam);
}

LResult F2SpotWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return SpotWindowProcedure(kF2, window, message, wParam, lParam);
}

void RegisterSpotWindowClasses() {
    const unsigned style = ClassHorizontalRedraw | ClassVerticalRedraw;
    RegisterWindowClass({kF1.className, F1SpotWindowProcedure, style, "F1SpotDiagram"});
    RegisterWindowClass({kF2.className, F2SpotWindowProcedure, style, "F2SpotDiagram"});
}

void OpenSpotWindow(SpotKind kind) {
    const SpotConstants& k = ConstantsOf(kind);
    if (IsWindow(*k.handle)) {
        ShowWindow(*k.handle);  // brings the open window forward
        return;
    }
    const Rect place = SpotWindowPlace(kind);
    *k.handle = CreateWindow(ExStyleTopmost, k.className, k.title,
                             StyleVisible | StyleClipSiblings | StyleOverlappedWindow, place.left,
                             place.top, place.right - place.left, place.bottom - place.top);
}

Rect SpotWindowPlace(SpotKind kind) {
    // Square, at the right of the screen, in units of m/1024: 400 wide, at
    // x = 875 and y = 100 (F1) or 550 (F2).
    const double m = SmallerScreenSide();
    const int size = int(m * kSpotWindowSideFraction);
    const int x = int(m * 0.8544921875);
    const int y = int(m * ConstantsOf(kind).yInScreenUnits);
    return {x, y, x + size, y + size};
}

void CloseSpotWindows() {
    WindowHandle f1 = F1SpotWindow, f2 = F2SpotWindow;
    if (f1) DestroyWindow(f1);
    if (f2) DestroyWindow(f2);
}

void RefreshSpotWindows() {
    for (const SpotConstants* k : {&kF1, &kF2}) {
        if (!IsWindow(*k->handle)) continue;
        if (k->index == SpotKindF1) AiryRadiusF1 = ComputeAiryRadiusF1();
        AiryRadiusF2 = ComputeAiryRadiusF2();
        observationPlaneZ[k->index] = *k->nominalZ;
        DrawSpotWindow(*k, true);
    }
    NotifySpotPlanesChanged();
}

bool SpotWindowOpen(SpotKind kind) { return IsWindow(*ConstantsOf(kind).handle); }

bool MoveObservationPlane(SpotKind kind, double planeZ) {
    const SpotConstants& k = ConstantsOf(kind);
    if (!IsWindow(*k.handle)) return false;
    observationPlaneZ[k.index] = planeZ;
    DrawSpotWindow(k, false);
    return true;
}
