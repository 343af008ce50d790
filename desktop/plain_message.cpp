#include "desktop/plain_message.h"

#include "files/printable_text.h"

void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text) {
    // Each line of the message is escaped on its own: the lines a caller
    // writes stay lines, what a line carries cannot break it.
    QStringList lines = text.split('\n');
    for (QString& line : lines) line = QString::fromStdString(PrintableText(line.toStdString()));
    QMessageBox box(icon, title, lines.join('\n'), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
