#pragma once
// A round lamp: a filled circle with a thin dark rim, whose fill colour the
// panel sets as a 24-bit value with red in the low byte.
#include <QWidget>

#include <cstdint>

class CLampShape : public QWidget {
    Q_OBJECT
public:
    explicit CLampShape(QWidget* parent = nullptr);

    uint32_t FillColor() const { return colour_; }
    // Repaints only when the colour changes.
    void setFillColor(uint32_t colour);

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t colour_ = 0;
};
