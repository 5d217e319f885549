/*
 * Paints a label's text from cached per-character pixmaps over a captured backdrop. Move, resize,
 * show, palette and style events drop the backdrop through forgetBackdrop, which schedules
 * takeBackdrop for the next turn of the event loop. takeBackdrop grabs the window area while
 * capturing_ keeps paintEvent from drawing, then marks the label opaque. Font, palette, style and
 * pixel-ratio changes clear the glyph cache, which glyph refills one character at a time.
 */
#include "widgets/ReadoutLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

ReadoutLabel::ReadoutLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ReadoutLabel::forgetBackdrop() {
    backdrop_ = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // takePending_ merges the changes made in one turn into one capture: a move plus a resize
    // schedule takeBackdrop once.
    if (takePending_) return;
    takePending_ = true;
    QTimer::singleShot(0, this, [this] {
        takePending_ = false;
        takeBackdrop();
    });
}

void ReadoutLabel::takeBackdrop() {
    // A hidden label is not grabbed, and a backdrop already taken is kept.
    if (!isVisible() || !backdrop_.isNull()) return;
    // The window's picture of this place with the label left out (what lies
    // behind may be several widgets deep): for that one picture the label
    // paints nothing.
    QWidget* top = window();
    capturing_ = true;
    // grab repaints this area, which includes this label's paintEvent; capturing_ keeps the label
    // out of its own backdrop.
    backdrop_ = top->grab(QRect(mapTo(top, QPoint(0, 0)), size()));
    capturing_ = false;
    // From now on every pixel is painted here, so what lies behind is not
    // painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

const QPixmap& ReadoutLabel::glyph(QChar c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return *it;
    const QFontMetrics metrics(font());
    // Width at least 1, so a character with zero advance still gets a pixmap that is not empty.
    const QSize size(std::max(metrics.horizontalAdvance(c), 1), metrics.height());
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: at ratio 2 an 8x16 glyph is 16x32, and it is drawn back as 8x16
    // logical pixels.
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
    // Moved to a screen of another pixel ratio: all is made anew.
    const qreal ratio = devicePixelRatioF();
    if (!glyphs_.isEmpty() && glyphs_.begin()->devicePixelRatio() != ratio) glyphs_.clear();
    // This paint then draws no backdrop; a new one is taken on the next turn.
    if (!backdrop_.isNull() && backdrop_.devicePixelRatio() != ratio) forgetBackdrop();

    const QString shown = text();
    const QRect area = contentsRect();
    int width = 0;
    // The total logical width is needed before drawing, for alignment: a 16-pixel image at ratio 2
    // counts as 8.
    for (QChar c : shown) width += qRound(glyph(c).width() / glyph(c).devicePixelRatio());
    int x = area.left();
    // Right alignment: with an area from 0 to 99 and a width of 40, x = 100 - 40 = 60.
    if (alignment() & Qt::AlignRight) x = area.right() + 1 - width;
    else if (alignment() & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
    QPainter p(this);
    if (!backdrop_.isNull()) p.drawPixmap(0, 0, backdrop_);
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
    if (t == QEvent::PaletteChange || t == QEvent::StyleChange) forgetBackdrop();
    QLabel::changeEvent(event);
}

void ReadoutLabel::moveEvent(QMoveEvent* event) {
    forgetBackdrop();
    QLabel::moveEvent(event);
}

void ReadoutLabel::resizeEvent(QResizeEvent* event) {
    forgetBackdrop();
    QLabel::resizeEvent(event);
}

void ReadoutLabel::showEvent(QShowEvent* event) {
    // A show without a backdrop schedules a capture; one that is present is kept.
    if (backdrop_.isNull()) forgetBackdrop();
    QLabel::showEvent(event);
}
