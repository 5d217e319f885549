/*
 * Draws a round indicator lamp at a fixed 18x18 size and repaints only when setValue changes the
 * lit state.
 */
#include "widgets/VukLed.h"

#include <QPainter>
#include <QRadialGradient>

VukLed::VukLed(QWidget* parent, QColor litColour) : QWidget(parent), colour_(litColour) {
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
}

void VukLed::setValue(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void VukLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5 so that the 1-pixel antialiased outline stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor face = lit_ ? colour_ : colour_.darker(420);
    // The highlight sits up and to the left by a fifth of the lamp's size.
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    g.setColorAt(0, lit_ ? face.lighter(160) : face.lighter(130));
    g.setColorAt(1, face);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(g);
    p.drawEllipse(r);
}
