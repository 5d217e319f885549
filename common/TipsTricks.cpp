/*
 * Shared window helpers: keeping a window top-most without moving it, dragging caption-less
 * windows through the window system, placing a window by percentages of its screen, selecting a
 * text box's contents, and building "major.minor[.revision]" version strings.
 */
#include "common/TipsTricks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>
#include <QWindow>

void SetWindowOnTop(QWidget* window, bool onTop) {
    const QPoint where = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->move(where);  // changing the flags re-creates the native window
    // Changing a widget's window flags hides it, so it must be shown again or it would stay
    // invisible.
    window->show();
}

void SelectAllText(QLineEdit* box) { box->selectAll(); }

void SelectAllText(QPlainTextEdit* box) { box->selectAll(); }

void DragWindow(QWidget* window) {
    // Any child widget may be passed; the move always applies to its top-level window, and without
    // a native window handle nothing happens.
    window = window->window();
    if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
}

void PlaceWindowPercent(QWidget* window, double horizontalPercent, double verticalPercent) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize own = window->frameGeometry().size();
    // Offsets are from the screen's own corner, so other monitors work; e.g. a 400-wide window at
    // 50% of a 1920-wide screen gives (1920-400)/100*50 = 760.
    const int left = area.left() + static_cast<int>((area.width() - own.width()) / 100.0 * horizontalPercent);
    const int top = area.top() + static_cast<int>((area.height() - own.height()) / 100.0 * verticalPercent);
    window->move(left, top);
}

QString VersionText(int major, int minor, int revision, bool withRevision) {
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (withRevision) text += QLatin1Char('.') + QString::number(revision);
    return text;
}

QString VersionText(bool withRevision) {
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    // Missing or non-numeric parts count as 0, so a version "2.5" gives "2.5.0" with the revision.
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return VersionText(part(0), part(1), part(2), withRevision);
}
