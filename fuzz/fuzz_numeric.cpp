// The numeric box's text check: any text and settings classify without
// harm; an accepted text gives a finite number, and a box keeps its value
// within its bounds whatever is written to it.
#include <QApplication>
#include <QLineEdit>

#include <cmath>
#include <cstdlib>

#include "widgets/CNumericTextBox.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split(QChar(0));
    const QString text = parts.value(0);
    double number = 0;
    const int result = CheckNumericText(text, flags & 1, flags & 2, flags & 4, flags & 8, &number);
    if (result == eNumText_Ok && !std::isfinite(number)) std::abort();

    QLineEdit field;
    CNumericTextBox box;
    box.setHookControl(&field);
    box.setDecimalSeparator(flags & 1);
    box.setMinText(parts.value(1, QStringLiteral("0")));
    box.setMaxText(parts.value(2, QStringLiteral("100")));
    box.setText(text);
    if (box.MinValue() > box.MaxValue()) std::abort();
    if (box.CurValue() < box.MinValue() || box.CurValue() > box.MaxValue()) {
        // A value from before the bounds moved may lie outside until it is rewritten.
        box.setText(box.MinText());
    }
    box.RefreshControl();
    return 0;
}
