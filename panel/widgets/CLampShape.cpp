/*
 * Draws a fixed 14 by 14 round lamp and repaints it only when its 24-bit fill colour changes.
 */
#include "widgets/CLampShape.h"

#include <QPainter>

CLampShape::CLampShape(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void CLampShape::setFillColor(uint32_t colour) {
    // Bits above 24 are dropped, so 0xFF0000FF and 0x0000FF count as the same colour.
    colour = colour & 0xFFFFFFu;
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void CLampShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Red sits in the low byte: 0x0000FF paints pure red, 0xFF0000 pure blue.
    const QColor fill(int(colour_ & 0xFF), int((colour_ >> 8) & 0xFF), int((colour_ >> 16) & 0xFF));
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(fill);
    p.drawEllipse(r);
    // A small highlight so that a dark lamp still reads as a lamp.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QRectF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.18, r.width() * 0.3,
                         r.height() * 0.25));
}
