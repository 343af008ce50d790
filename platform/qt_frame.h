// Private to the Qt backend: the frame of a window (a main window with its menu bar)
// and the native OpenGL window embedded under the menu bar. Both only translate Qt
// events into messages of the layer; focus always stays on the frame.
#pragma once

#include <QMainWindow>
#include <QWindow>

#include "platform/backend.h"

class QLabel;
class QOpenGLContext;
class QKeyEvent;
class QMouseEvent;

class QtFrame;

class QtGLWindow : public QWindow {
  public:
    QtGLWindow(WindowRecord* record, QtFrame* frame);
    QOpenGLContext* lastContext = nullptr;  // the last context made current on it

  protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void PostMouse(unsigned message, QMouseEvent* event);
    WindowRecord* record;
    QtFrame* frame;
};

class QtFrame : public QMainWindow {
  public:
    explicit QtFrame(WindowRecord* record);
    QtGLWindow* glWindow = nullptr;
    QWidget* container = nullptr;

    // Turns a key press (on the frame or on the GL window) into key-down and characters.
    void ForwardKey(QKeyEvent* event);
    // The client size in device pixels and the size type of the frame's state.
    void ClientSize(int& width, int& height) const;
    unsigned SizeTypeNow() const;
    void ReportSize();
    // The status text, in the menu bar's right corner; "" hides it.
    void ShowStatusText(const std::string& text);

    // Neither destroyed from outside nor being deleted.
    bool IsLive() const;
    // Whether X window `id` is this live frame's own window or its GL window.
    bool UsesNativeWindow(unsigned long id) const;
    // Another client destroyed the native window: nothing may draw on it any more, and
    // the program is told as if its close box had been pressed.
    void LoseNativeWindow();
    bool NativeWindowLost() const { return nativeLost; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildMenuBar(const MenuDescription& menu);
    WindowRecord* record;
    QLabel* statusLabel = nullptr;
    bool nativeLost = false;
};

// What other X clients do to the frames' native windows: a destroyed window is closed
// as by its close box, a size past the limit is taken back. Installed once on the
// application, after it exists.
void WatchForOutsideChanges();

// Keys typed into a frame reach the program whatever widget of the frame has the focus:
// installed once on the application, after it exists.
void RouteKeysToFrames();

// The surface format of every GL window and context of this backend.
QSurfaceFormat CatoptrixSurfaceFormat();
