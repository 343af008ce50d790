// Qt backend, windows: starts Qt on the X11 platform plugin when there is an X display
// (a program may place and raise its own windows there), creates frames placed and
// sized in device pixels, runs Qt's event processing for the queue and shows message boxes.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/qt_frame.h"
#include "platform/qt_frame_extents.h"

namespace {
QApplication* application = nullptr;
std::atomic<QAbstractEventDispatcher*> dispatcher{nullptr};

QtFrame* Frame(const WindowRecord& window) { return static_cast<QtFrame*>(window.native); }

bool Connects(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return ok;
}

// True unless DISPLAY names a local X server that does not answer: Qt aborts the
// process when it cannot connect, so a dead local display is caught here first.
bool LocalDisplayAnswers(const std::string& display) {
    if (display.empty() || display[0] != ':') return true;  // remote or unusual: let Qt try
    const std::string number = display.substr(1, display.find('.') - 1);
    const std::string path = "/tmp/.X11-unix/X" + number;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (Connects(address, sizeof(address))) return true;
    // The abstract socket that servers also listen on.
    sockaddr_un abstract{};
    abstract.sun_family = AF_UNIX;
    path.copy(abstract.sun_path + 1, sizeof(abstract.sun_path) - 2);
    return Connects(abstract, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size()));
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int Logical(int devicePixels, double ratio) { return int(std::lround(devicePixels / ratio)); }
}  // namespace

namespace backend {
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
    if ((plugin.empty() && wayland.empty()) || (needsX && display.empty())) {
        error = "no display";
        return false;
    }
    if (needsX && !LocalDisplayAnswers(display)) {
        error = "no display (the X server " + display + " does not answer)";
        return false;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static int argc = 1;
    static char name[] = "catoptrix";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
    application->setQuitOnLastWindowClosed(false);
    dispatcher = QAbstractEventDispatcher::instance();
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
    frame->hide();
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
    box.exec();
    // The box took the focus; give it back so keys reach the program's window again.
    if (QWidget* back = parent ? parent : previouslyActive) back->activateWindow();
}
}  // namespace backend
