// The panel's command line: any text parses into switches without harm;
// every switch letter is one character and appears in the text after a "/".
#include <QString>

#include <cstdlib>
#include <string>

#include "PanelRun.h"
#include "SubMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseCommandLine(ctx(), text);
    // Compared as UTF-8, as the switches are kept: turned back into a QString a
    // letter U+FEFF would read as a byte-order mark and vanish.
    const std::string utf8 = text.toStdString();
    for (std::size_t i = 0; i < ctx().dicCmdLine.Count(); ++i) {
        const std::string& letter = ctx().dicCmdLine.KeyAt(i);
        if (letter.empty() || utf8.find("/" + letter) == std::string::npos) {
            if (!(i == 0 && utf8.rfind(letter, 0) == 0)) std::abort();  // a text before the first "/" counts too
        }
    }
    return 0;
}
