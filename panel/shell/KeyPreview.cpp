/*
 * Watches one window's keys: an application-wide event filter passes each key press and release
 * aimed at a widget of that window to the handler, and never consumes the event. The watcher is
 * parented to the window, so it is destroyed with it and its destructor removes the filter.
 */
#include "shell/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    // A key event travels from its receiver up to the window; take it once,
    // where it starts.
    if (event == lastEvent_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_))
        return false;
    lastEvent_ = event;
    lastReceiver_ = widget;
    handler_(static_cast<QKeyEvent*>(event), type == QEvent::KeyPress);
    return false;
}
