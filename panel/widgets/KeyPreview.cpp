#include "widgets/KeyPreview.h"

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
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event travels from its receiver up to the window; take it once,
    // where it starts. Successive events may share one address, so the
    // event's own data tells a travelling event from a new one.
    const Seen seen{event, type, key->key(), key->modifiers(), key->isAutoRepeat(), key->timestamp()};
    if (seen == last_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_))
        return false;
    last_ = seen;
    lastReceiver_ = widget;
    handler_(key, type == QEvent::KeyPress);
    return false;
}
