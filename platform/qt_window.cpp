// Qt backend, windows: starts Qt on the X11 platform plugin when there is an X display
// (a program may place and raise its own windows there), creates frames placed and
// sized in device pixels, runs Qt's event processing for the queue and shows message boxes.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt_display_check.h"
#include "platform/qt_frame.h"
#include "platform/qt_frame_extents.h"

namespace {
QApplication* application = nullptr;
std::atomic<QAbstractEventDispatcher*> dispatcher{nullptr};

QtFrame* Frame(const WindowRecord& window) { return static_cast<QtFrame*>(window.native); }

// Qt reports a platform plugin that cannot start with a fatal message and then aborts
// the process. While Qt starts, that message ends the program plainly instead: one
// line and exit code 1. Every other message goes where it would have gone.
QtMessageHandler previousMessageHandler = nullptr;
std::string startingPlugin;

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (previousMessageHandler) previousMessageHandler(type, context, text);
        return;
    }
    std::fprintf(stderr,
                 "catoptrix: cannot open the viewer window: Qt cannot start its platform "
                 "plugin \"%s\" here\n",
                 startingPlugin.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int Logical(int devicePixels, double ratio) { return int(std::lround(devicePixels / ratio)); }
}  // namespace

namespace backend {
namespace {
// A modal dialog (a message box, a file chooser, the print dialog) runs a loop of
// its own while the program's loop waits behind it, as on the desktop the
// program's windows are drawn from that loop: whenever it is idle, the paints queued
// for them are sent, so a closed menu or a dialog moved aside leaves no trace on
// the view. Input stays with the dialog; Qt keeps it from the windows behind.
void RepaintBehindModalDialog() {
    static bool repainting = false;
    if (repainting || !QApplication::activeModalWidget()) return;
    repainting = true;
    DispatchQueuedPaints();
    repainting = false;
}
}  // namespace

bool Start(std::string& error) {
    if (application) return true;
    const std::string display = Environment("DISPLAY");
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    std::string plugin = Environment("QT_QPA_PLATFORM");
    if (plugin.empty() && !display.empty()) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        plugin = "xcb";
    }
    const bool needsX = plugin.rfind("xcb", 0) == 0;
    const bool needsWayland =
        plugin.rfind("wayland", 0) == 0 || (plugin.empty() && !wayland.empty());
    if ((plugin.empty() && wayland.empty()) || (needsX && display.empty())) {
        error = "no display: DISPLAY is not set";
        return false;
    }
    if (needsWayland && wayland.empty()) {
        error = "no display: WAYLAND_DISPLAY is not set";
        return false;
    }
    // Every form of the name is tried, local or remote: a lost SSH forwarding leaves
    // a DISPLAY such as "localhost:10.0" behind that nothing answers.
    error = needsX ? XDisplayProblem(display) : needsWayland ? WaylandDisplayProblem(wayland) : "";
    if (!error.empty()) return false;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static int argc = 1;
    static char name[] = "catoptrix";
    static char* argv[] = {name, nullptr};
    startingPlugin = plugin.empty() ? "default" : plugin;
    previousMessageHandler = qInstallMessageHandler(StartMessageHandler);
    application = new QApplication(argc, argv);
    qInstallMessageHandler(previousMessageHandler);
    application->setQuitOnLastWindowClosed(false);
    RouteKeysToFrames();
    WatchForOutsideChanges();
    dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher.load(), &QAbstractEventDispatcher::aboutToBlock, application,
                     RepaintBehindModalDialog);
    return true;
}

void CreateNativeWindow(WindowRecord& window) {
    auto* frame = new QtFrame(&window);
    window.native = frame;
    const double ratio = frame->devicePixelRatioF();
    // The asked size is the whole window: under a window manager the client is
    // what its frame leaves of it; without one there is no frame. The query
    // creates the native window.
    FrameExtents frameExtents;
    QueryFrameExtents(frame, &frameExtents);
    // Once the native window exists a move places its client, so the frame's
    // top-left lands on the asked point when the client is offset by the frame.
    frame->move(Logical(window.x + frameExtents.left, ratio),
                Logical(window.y + frameExtents.top, ratio));
    const int clientWidth = std::max(1, window.width - frameExtents.left - frameExtents.right);
    const int clientHeight = std::max(1, window.height - frameExtents.top - frameExtents.bottom);
    frame->resize(Logical(clientWidth, ratio), Logical(clientHeight, ratio));
    // Lays out the menu bar and the drawing area now, so the client size is known
    // before the first show.
    frame->layout()->activate();
}

void ShowNativeWindow(WindowRecord& window) {
    QtFrame* frame = Frame(window);
    if (!frame) return;
    // Showing an open window brings it forward, restored if it was minimised.
    if (frame->isMinimized()) {
        frame->showNormal();
    } else {
        frame->show();
    }
    if (!frame->glWindow->handle()) frame->glWindow->create();
    frame->raise();
    frame->activateWindow();
    frame->setFocus();
}

void DestroyNativeWindow(WindowRecord& window) {
    QtFrame* frame = Frame(window);
    if (!frame) return;
    window.native = nullptr;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && current->surface() == frame->glWindow) current->doneCurrent();
    if (!frame->NativeWindowLost()) frame->hide();
    frame->deleteLater();
}

void ClientSize(const WindowRecord& window, int& width, int& height) {
    width = height = 0;
    if (const QtFrame* frame = Frame(window)) frame->ClientSize(width, height);
}

void ShowStatusText(WindowRecord& window) {
    if (QtFrame* frame = Frame(window)) frame->ShowStatusText(window.statusText);
}

ScreenSize Screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return ScreenSize{0, 0};
    const double ratio = screen->devicePixelRatio();
    const QSize size = screen->geometry().size();
    return ScreenSize{int(std::lround(size.width() * ratio)),
                      int(std::lround(size.height() * ratio))};
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Frames of destroyed windows are deleted here, outside any of their handlers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitForEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WakeEventLoop() {
    if (QAbstractEventDispatcher* loop = dispatcher.load()) loop->wakeUp();
}

void ShowMessageBox(WindowRecord* owner, const std::string& text, const std::string& caption) {
    if (!application) return;
    QWidget* parent = owner ? Frame(*owner) : nullptr;
    QWidget* previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    // The text may quote a file (a key, a path): shown as it is, never as HTML.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The box took the focus; give it back so keys reach the program's window again.
    if (QWidget* back = parent ? parent : previouslyActive) back->activateWindow();
}
}  // namespace backend
