#pragma once
// An indicator lamp: on or off, read back as 1 (lit) or 0 (dark). Drawn as a
// round lamp in its lit colour, or in a dark shade of it when off.
#include <QColor>
#include <QWidget>

class VukLed : public QWidget {
    Q_OBJECT
public:
    explicit VukLed(QWidget* parent = nullptr, QColor litColour = QColor(40, 220, 60));

    // 1 lit, 0 dark.
    int Value() const { return lit_ ? 1 : 0; }
    void setValue(bool lit);
    // Lit to dark, dark to lit.
    void toggle() { setValue(!lit_); }

    QColor litColour() const { return colour_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit_ = false;
    QColor colour_;
};
