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
    // The status line under the drawing area; "" hides it.
    void ShowStatusText(const std::string& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildMenuBar(const MenuDescription& menu);
    WindowRecord* record;
    QLabel* statusLabel = nullptr;
};

// The surface format of every GL window and context of this backend.
QSurfaceFormat CatoptrixSurfaceFormat();
