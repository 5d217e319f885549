/*
 * Carries out the table operations for the board models. Each one walks the rows in order and
 * dispatches on the field's pointer type through std::visit.
 */
#include "models/SettingsTable.h"

#include "config/IniFile.h"
#include "models/COutChannel.h"
#include "models/ModelValues.h"

namespace models {

namespace {

// Merges the lambdas into one visitor, with each lambda handling one pointer type of the field
// variant.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

void initSettings(const SettingsTable& table) {
    for (const Setting& s : table) {
        // Numeric defaults are converted by cast, so a fraction is cut toward zero. A text field
        // is cleared whatever its default, and a channel object is left as it is.
        const double d = s.defaultValue;
        std::visit(Overload{
                       [d](int16_t* f) { *f = static_cast<int16_t>(d); },
                       [d](int32_t* f) { *f = static_cast<int32_t>(d); },
                       [d](double* f) { *f = d; },
                       [d](bool* f) { *f = d != 0; },
                       [](QString* f) { f->clear(); },
                       [](COutChannel*) {},
                   },
                   s.field);
    }
}

QString fileDefaultText(const Setting& s) {
    // The generic lambda takes the numeric pointer types; the exact bool, QString and channel
    // overloads win over it.
    return std::visit(Overload{
                          [&](bool*) { return QString::fromLatin1(s.defaultValue != 0 ? "1" : "0"); },
                          [](QString*) { return QString(); },
                          [](COutChannel*) { return QString::fromLatin1(COutChannel::kDefaultFileValue); },
                          [&](auto*) { return numberText(s.defaultValue); },
                      },
                      s.field);
}

void readSettings(const SettingsTable& table, const QString& file, const QString& section) {
    for (const Setting& s : table) {
        // Rows without a key are neither read nor written.
        if (s.fileKey.isEmpty()) continue;
        const QString text = ReadIniValue(file, section, s.fileKey, fileDefaultText(s));
        // The empty check comes before conversion, so an empty value stores 0 or false instead of
        // raising the type-mismatch error. Texts and channels receive the value unchanged.
        const bool empty = text.isEmpty();
        std::visit(Overload{
                       [&](int16_t* f) { *f = empty ? 0 : textToInt16(text); },
                       [&](int32_t* f) { *f = empty ? 0 : textToInt32(text); },
                       [&](double* f) { *f = empty ? 0 : textToNumber(text); },
                       [&](bool* f) { *f = empty ? false : textToBool(text); },
                       [&](QString* f) { *f = text; },
                       [&](COutChannel* c) { c->fromFileValue(text); },
                   },
                   s.field);
    }
}

void writeSettings(const SettingsTable& table, const QString& file, const QString& section) {
    for (const Setting& s : table) {
        if (s.fileKey.isEmpty()) continue;
        // Whole numbers are written by QString::number and doubles by numberText, so a double 2.0
        // is written as "2".
        const QString text = std::visit(Overload{
                                            [](int16_t* f) { return QString::number(*f); },
                                            [](int32_t* f) { return QString::number(*f); },
                                            [](double* f) { return numberText(*f); },
                                            [](bool* f) { return QString::fromLatin1(*f ? "1" : "0"); },
                                            [](QString* f) { return *f; },
                                            [](COutChannel* c) { return c->toFileValue(); },
                                        },
                                        s.field);
        WriteIniValue(file, section, s.fileKey, text);
    }
}

}  // namespace models
