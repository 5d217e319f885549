#pragma once
// Small window routines shared by the library's and the panel's windows.
#include <QString>

class QWidget;
class QLineEdit;
class QPlainTextEdit;

// Makes the window top-most (or normal again) without moving it, and shows it.
void SetWindowOnTop(QWidget* window, bool onTop);

// Selects the whole text of a text box.
void SelectAllText(QLineEdit* box);
void SelectAllText(QPlainTextEdit* box);

// Lets the window follow the mouse until the button is released, as if its
// caption had been grabbed (for caption-less windows).
void DragWindow(QWidget* window);

// Places the window at the given percentages of the screen's free space:
// 50/50 centres it, 0/0 puts it in the top-left corner.
void PlaceWindowPercent(QWidget* window, double horizontalPercent, double verticalPercent);

// "major.minor", plus ".revision" when asked for.
QString VersionText(int major, int minor, int revision, bool withRevision);
// The running program's version (QCoreApplication::applicationVersion()).
QString VersionText(bool withRevision);
