#pragma once
// Saving a window's text: the save dialog, the atomic write, and a warning
// naming the file when it could not be written.
#include <QString>

class QWidget;

// Replaces `path` with `text` in one step; false when it could not be written.
bool WriteTextFile(const QString& path, const QString& text);

// The save dialog (title, filter such as "CSV (*.csv)", default suffix, the
// dialog's object name): the chosen path, empty when cancelled.
QString AskSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                    const QString& dialogName);
// The warning box for a file that could not be written.
void WarnNotWritten(QWidget* parent, const QString& path);
