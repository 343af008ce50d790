// The floor under the viewer's first frame: a Qt application that opens one GL
// window of the viewer's size, place and surface format, clears it red and swaps,
// with nothing of the viewer (no model, menus, probe or scene). The first-frame
// benchmark launches it beside the viewer, so that the part of the viewer's start-up
// that Qt, the X server and the GL driver take on this machine is measured too.
#include <GL/gl.h>
#include <time.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "platform/qt_frame.h"

namespace {

long long MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The marks the benchmark reads from the viewer, for the two steps this program has.
void WriteTimeline(long long mainAt, long long swappedAt) {
    const char* path = std::getenv("CATOPTRIX_STARTUP_TIMELINE");
    if (!path) return;
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "main %lld\nfirst-frame %lld\n", mainAt, swappedAt);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long long mainAt = MonotonicNanoseconds();
    QApplication application(argc, argv);
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(CatoptrixSurfaceFormat());
    window.setGeometry(30, 10, 1000, 1000);
    QOpenGLContext context;
    context.setFormat(CatoptrixSurfaceFormat());
    if (!context.create()) return 1;
    window.show();
    while (!window.isExposed()) application.processEvents(QEventLoop::WaitForMoreEvents);
    if (!context.makeCurrent(&window)) return 1;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    context.swapBuffers(&window);
    WriteTimeline(mainAt, MonotonicNanoseconds());
    return application.exec();
}
