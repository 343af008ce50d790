#include "desktop/unsaved_changes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

UnsavedChangesChoice AskAboutUnsavedChanges() {
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, "Unsaved Changes",
                    "The design has changes that are not saved. Save them first?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    previouslyActive);
    // Mnemonics: S and D answer at a key, as Escape cancels.
    box.button(QMessageBox::Save)->setText("&Save");
    box.button(QMessageBox::Discard)->setText("&Discard");
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // The box took the focus; give it back so keys reach the window again.
    if (previouslyActive) previouslyActive->activateWindow();
    if (answer == QMessageBox::Save) return UnsavedChangesChoice::Save;
    if (answer == QMessageBox::Discard) return UnsavedChangesChoice::Discard;
    return UnsavedChangesChoice::Cancel;
}
