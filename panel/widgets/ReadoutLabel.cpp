#include "widgets/ReadoutLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

ReadoutLabel::ReadoutLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Every pixel is painted here, so what lies behind is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QPixmap& ReadoutLabel::backdrop() {
    const qreal ratio = devicePixelRatioF();
    if (!backdrop_.isNull() && backdrop_.devicePixelRatio() == ratio && backdrop_.size() == size() * ratio)
        return backdrop_;
    // The window's picture of this place with the label left out (what lies
    // behind may be several widgets deep): for that one picture the label is
    // see-through and paints nothing.
    QWidget* top = window();
    capturing_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    backdrop_ = top->grab(QRect(mapTo(top, QPoint(0, 0)), size()));
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    capturing_ = false;
    return backdrop_;
}

const QPixmap& ReadoutLabel::glyph(QChar c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return *it;
    const QFontMetrics metrics(font());
    const QSize size(std::max(metrics.horizontalAdvance(c), 1), metrics.height());
    const qreal ratio = devicePixelRatioF();
    QPixmap image(size * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, QString(c));
    return *glyphs_.insert(c, image);
}

void ReadoutLabel::paintEvent(QPaintEvent*) {
    if (capturing_) return;
    // Moved to a screen of another pixel ratio: the images are made anew.
    if (!glyphs_.isEmpty() && glyphs_.begin()->devicePixelRatio() != devicePixelRatioF()) glyphs_.clear();
    const QString shown = text();
    const QRect area = contentsRect();
    int width = 0;
    for (QChar c : shown) width += qRound(glyph(c).width() / glyph(c).devicePixelRatio());
    int x = area.left();
    if (alignment() & Qt::AlignRight) x = area.right() + 1 - width;
    else if (alignment() & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
    QPainter p(this);
    p.drawPixmap(0, 0, backdrop());
    for (QChar c : shown) {
        const QPixmap& image = glyph(c);
        const int height = qRound(image.height() / image.devicePixelRatio());
        p.drawPixmap(x, area.top() + (area.height() - height) / 2, image);
        x += qRound(image.width() / image.devicePixelRatio());
    }
}

void ReadoutLabel::changeEvent(QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::FontChange || t == QEvent::PaletteChange || t == QEvent::StyleChange) glyphs_.clear();
    if (t == QEvent::PaletteChange || t == QEvent::StyleChange) backdrop_ = QPixmap();
    QLabel::changeEvent(event);
}

void ReadoutLabel::moveEvent(QMoveEvent* event) {
    backdrop_ = QPixmap();
    QLabel::moveEvent(event);
}

void ReadoutLabel::resizeEvent(QResizeEvent* event) {
    backdrop_ = QPixmap();
    QLabel::resizeEvent(event);
}
