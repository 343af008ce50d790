// Qt backend: window titles, the wait cursor and Qt's own file dialog (the
// same on every desktop, and driven by keyboard alone).
#include <QApplication>
#include <QCursor>
#include <QFileDialog>

#include "platform/backend.h"
#include "platform/qt_frame.h"

namespace backend {

void SetNativeTitle(WindowRecord& window) {
    if (auto* frame = static_cast<QtFrame*>(window.native)) {
        frame->setWindowTitle(QString::fromStdString(window.title));
    }
}

void SetBusyCursor(bool busy) {
    if (!qApp) return;
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool ChooseFile(WindowRecord* owner, const std::string& caption, const std::string& filter,
                bool forSaving, std::string& path) {
    if (!qApp) return false;
    QWidget* parent = owner ? static_cast<QtFrame*>(owner->native) : nullptr;
    QWidget* previouslyActive = QApplication::activeWindow();
    const QString title = QString::fromStdString(caption);
    const QString filters = QString::fromStdString(filter);
    const QString start = QString::fromStdString(path);
    const QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    const QString chosen =
        forSaving ? QFileDialog::getSaveFileName(parent, title, start, filters, nullptr, options)
                  : QFileDialog::getOpenFileName(parent, title, start, filters, nullptr, options);
    // The dialog took the focus; give it back so keys reach the program again.
    if (QWidget* back = parent ? parent : previouslyActive) back->activateWindow();
    if (chosen.isEmpty()) return false;
    path = chosen.toStdString();
    return true;
}

}  // namespace backend
