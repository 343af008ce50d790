// A message box whose text is shown as it is: never read as HTML (a file's
// content or a path may hold tags), with control characters escaped.
#pragma once

#include <QMessageBox>
#include <QString>

void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text);
