// Qt backend, events: the frame and its embedded GL window turn Qt's input, resize,
// move, expose and close events into the layer's messages, in device pixels. The GL
// window never takes focus (a click on it activates the frame instead).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <cmath>

#include "platform/qt_frame.h"

namespace {
// Virtual key of a Qt key, or 0 for keys the program has no name for.
unsigned VirtualKeyOf(int key) {
    switch (key) {
        case Qt::Key_Escape: return KeyEscape;
        case Qt::Key_Home: return KeyHome;
        case Qt::Key_Left: return KeyLeft;
        case Qt::Key_Up: return KeyUp;
        case Qt::Key_Right: return KeyRight;
        case Qt::Key_Down: return KeyDown;
        case Qt::Key_F1: return KeyF1;
        case Qt::Key_F2: return KeyF2;
        case Qt::Key_F3: return KeyF3;
        case Qt::Key_F4: return KeyF4;
        default: break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);
    return 0;
}

int DevicePixels(double logical, double ratio) { return int(std::lround(logical * ratio)); }
}  // namespace

namespace {
// The menu bar takes the keyboard focus when one of its popups opens, and Qt leaves
// it there when the popup closes, with nothing shown highlighted: Escape is then
// swallowed for good and the arrows move an invisible selection instead of the
// view. So while no popup is open, a key that lands on the menu bar goes to the
// frame, which takes the focus back, and so does Escape wherever in the frame it
// lands. Walking the bar from the keyboard stays possible: after a lone tap of Alt
// (and until the next mouse press) the menu bar keeps every key but Escape. An open
// popup keeps all its keys (arrows, Return, and Escape to close it).
class KeyRouter : public QObject {
  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: walkingTheBar = false; return false;
            case QEvent::KeyRelease: NoteAltTap(static_cast<QKeyEvent*>(event)); return false;
            case QEvent::KeyPress: break;
            default: return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) lastPressed = key->key();
        if (!target->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(target);
        auto* frame = dynamic_cast<QtFrame*>(widget->window());
        if (!frame || widget == frame || QApplication::activePopupWidget()) return false;
        const bool escape = key->key() == Qt::Key_Escape;
        if (!escape && (widget != frame->menuBar() || walkingTheBar)) return false;
        walkingTheBar = false;
        frame->setFocus(Qt::OtherFocusReason);
        frame->ForwardKey(key);
        return true;
    }

  private:
    // Alt pressed and released with no other key between: the menu bar's own way in.
    void NoteAltTap(const QKeyEvent* key) {
        if (key->key() == Qt::Key_Alt && lastPressed == Qt::Key_Alt) walkingTheBar = true;
    }
    int lastPressed = 0;
    bool walkingTheBar = false;
};
}  // namespace

void RouteKeysToFrames() {
    static KeyRouter* router = nullptr;
    if (router) return;
    router = new KeyRouter;
    QCoreApplication::instance()->installEventFilter(router);
}

QSurfaceFormat CatoptrixSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    // NOTE: no destination alpha on a window: under a compositor a cleared alpha of 0
    // would make the drawing area see-through. The drawing never reads alpha.
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

QtGLWindow::QtGLWindow(WindowRecord* record, QtFrame* frame) : record(record), frame(frame) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(CatoptrixSurfaceFormat());
    setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

void QtGLWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) InputMessage(record, MsgPaint, 0, 0);
}

void QtGLWindow::resizeEvent(QResizeEvent*) {
    if (frame->isVisible()) frame->ReportSize();
}

void QtGLWindow::PostMouse(unsigned message, QMouseEvent* event) {
    const double ratio = devicePixelRatio();
    const QPointF at = event->position();
    const int x = std::max(0, DevicePixels(at.x(), ratio));
    const int y = std::max(0, DevicePixels(at.y(), ratio));
    InputMessage(record, message, 0, MakeLParam(unsigned(x), unsigned(y)));
}

void QtGLWindow::mousePressEvent(QMouseEvent* event) {
    frame->activateWindow();
    if (event->button() == Qt::LeftButton) PostMouse(MsgLButtonDown, event);
}

void QtGLWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(MsgLButtonUp, event);
}

void QtGLWindow::mouseMoveEvent(QMouseEvent* event) { PostMouse(MsgMouseMove, event); }

void QtGLWindow::wheelEvent(QWheelEvent* event) {
    const double ratio = devicePixelRatio();
    const QPointF at = event->position();
    const int x = std::max(0, DevicePixels(at.x(), ratio));
    const int y = std::max(0, DevicePixels(at.y(), ratio));
    InputMessage(record, MsgMouseWheel, MakeWheelWParam(event->angleDelta().y()),
                 MakeLParam(unsigned(x), unsigned(y)));
    event->accept();
}

void QtGLWindow::keyPressEvent(QKeyEvent* event) { frame->ForwardKey(event); }

QtFrame::QtFrame(WindowRecord* record) : record(record) {
    setWindowTitle(QString::fromStdString(record->title));
    if (record->exStyle & ExStyleTopmost) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFocusPolicy(Qt::StrongFocus);
    if (record->menu) BuildMenuBar(*record->menu);
    glWindow = new QtGLWindow(record, this);
    container = QWidget::createWindowContainer(glWindow, this);
    container->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(container);
    // No renderer draws beyond its largest viewport (Mesa's software one crashes on a
    // larger surface), so neither the window nor its drawing area grows past it. The
    // window manager is told; a size imposed past it without one is taken back before
    // Qt sees it (see qt_outside_changes.cpp).
    const int largest = int(std::floor(MaxWindowSide() / devicePixelRatioF()));
    setMaximumSize(largest, largest);
    container->setMaximumSize(largest, largest);
}

void QtFrame::BuildMenuBar(const MenuDescription& menu) {
    menuBar()->setFocusPolicy(Qt::NoFocus);
    for (const MenuPopup& popup : menu.popups) {
        QMenu* qtMenu = menuBar()->addMenu(QString::fromStdString(popup.title).replace("&", "&&"));
        for (const MenuItem& item : popup.items) {
            if (item.separator) {
                qtMenu->addSeparator();
                continue;
            }
            QAction* action =
                qtMenu->addAction(QString::fromStdString(item.text).replace("&", "&&"));
            if (!item.shortcut.empty())
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
            WindowRecord* target = record;
            const WParam command = WParam(item.command);
            QObject::connect(action, &QAction::triggered,
                             [target, command] { InputMessage(target, MsgCommand, command, 0); });
        }
    }
}

// The status text sits in the menu bar's right corner, not in a status bar
// under the drawing area: the drawing area is the whole client below the menu
// bar, and the picture's aspect follows from that client alone. A frame
// without a menu bar has no place for it (the text stays in the window's
// record all the same).
void QtFrame::ShowStatusText(const std::string& text) {
    if (!record->menu) return;
    if (!statusLabel) {
        statusLabel = new QLabel(menuBar());
        statusLabel->setFocusPolicy(Qt::NoFocus);
        // Clear of the frame's right edge, on the menu titles' baseline.
        statusLabel->setContentsMargins(0, 0, 8, 0);
        statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        menuBar()->setCornerWidget(statusLabel, Qt::TopRightCorner);
    }
    statusLabel->setText(QString::fromStdString(text));
    statusLabel->setVisible(!text.empty());
}

void QtFrame::ForwardKey(QKeyEvent* event) {
    const unsigned key = VirtualKeyOf(event->key());
    if (key) InputMessage(record, MsgKeyDown, key, 0);
    for (const QChar c : event->text()) InputMessage(record, MsgChar, c.unicode(), 0);
    event->accept();
}

void QtFrame::keyPressEvent(QKeyEvent* event) { ForwardKey(event); }

void QtFrame::closeEvent(QCloseEvent* event) {
    // The program decides: the default procedure destroys the window on MsgClose.
    event->ignore();
    InputMessage(record, MsgClose, 0, 0);
}

void QtFrame::moveEvent(QMoveEvent*) {
    if (!isVisible()) return;
    const double ratio = devicePixelRatioF();
    const QPoint origin = container->mapToGlobal(QPoint(0, 0));
    InputMessage(record, MsgMove, 0,
                 MakeLParam(unsigned(DevicePixels(origin.x(), ratio)),
                            unsigned(DevicePixels(origin.y(), ratio))));
}

void QtFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible()) ReportSize();
}

void QtFrame::ClientSize(int& width, int& height) const {
    const double ratio = devicePixelRatioF();
    width = DevicePixels(container->width(), ratio);
    height = DevicePixels(container->height(), ratio);
}

unsigned QtFrame::SizeTypeNow() const {
    if (windowState() & Qt::WindowMinimized) return SizeMinimized;
    if (windowState() & Qt::WindowMaximized) return SizeMaximized;
    return SizeRestored;
}

void QtFrame::ReportSize() {
    const unsigned type = SizeTypeNow();
    int width = 0, height = 0;
    if (type != SizeMinimized) ClientSize(width, height);
    InputSize(record, type, width, height);
}

bool QtFrame::IsLive() const { return !nativeLost && record->native == this; }

bool QtFrame::UsesNativeWindow(unsigned long id) const {
    if (!IsLive()) return false;  // gone, or being deleted
    if (internalWinId() == id) return true;
    return glWindow->handle() && glWindow->winId() == id;
}

void QtFrame::LoseNativeWindow() {
    nativeLost = true;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && current->surface() == glWindow) current->doneCurrent();
    InputMessage(record, MsgClose, 0, 0);
}
