#pragma once
// A label for a value that changes on every poll (a moving motor's
// position): it paints its characters from images made once per character,
// so a new value costs no text layout, over a copy of what the window shows
// behind it, so the frame behind it is not painted again. It reads and sets
// its text as any label.
#include <QHash>
#include <QLabel>
#include <QPixmap>

class ReadoutLabel : public QLabel {
    Q_OBJECT
public:
    explicit ReadoutLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const QPixmap& glyph(QChar c);
    // The copy of what lies behind is dropped (the label is see-through until
    // a new one is made, on the next turn of the event loop: never while
    // painting).
    void forgetBackdrop();
    void takeBackdrop();

    QHash<QChar, QPixmap> glyphs_;  // for the font, colour and pixel ratio in force
    QPixmap backdrop_;
    bool capturing_ = false;
    bool takePending_ = false;
};
