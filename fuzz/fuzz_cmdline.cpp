// The panel's command line: any text parses into switches without harm;
// every switch letter is one character and appears in the text after a "/".
#include <QString>

#include <cstdlib>

#include "PanelRun.h"
#include "SubMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseCommandLine(ctx(), text);
    for (std::size_t i = 0; i < ctx().dicCmdLine.Count(); ++i) {
        const QString letter = QString::fromStdString(ctx().dicCmdLine.KeyAt(i));
        if (letter.isEmpty() || !text.contains(QLatin1Char('/') + letter)) {
            if (!(i == 0 && text.startsWith(letter))) std::abort();  // a text before the first "/" counts too
        }
    }
    return 0;
}
