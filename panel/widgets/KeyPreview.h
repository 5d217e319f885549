#pragma once
// Shows a window every key before its controls see it (the controls still
// get it afterwards), whichever control has the focus.
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
public:
    using Handler = std::function<void(QKeyEvent* event, bool pressed)>;
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler handler_;
    // The event last handled and where: it travels on to the parents.
    struct Seen {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat = false;
        quint64 timestamp = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen last_;
    QPointer<QWidget> lastReceiver_;
};
