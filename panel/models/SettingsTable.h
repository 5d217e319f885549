#pragma once
// A board model describes each of its settings once, as a row of a table in
// the order of the keys of its file section: where the value lives, its
// default, the rule of its property setter and its file key. Resetting to the
// defaults, reading and writing the board's file section and the setters'
// checks all work from that one table.
#include <QString>

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

class COutChannel;

namespace models {

using SettingField = std::variant<int16_t*, int32_t*, double*, bool*, QString*, COutChannel*>;

struct Setting {
    Setting(SettingField f, double def, QString key = {}, std::function<bool(double)> rule = {})
        : field(f), defaultValue(def), fileKey(std::move(key)), accepts(std::move(rule)) {}

    SettingField field;
    // The value after InitProperties (flags: 0 or 1; texts are ""). Channel
    // objects keep their values and have no default of their own.
    double defaultValue = 0;
    // The file key; empty when the setting is not kept in the file.
    QString fileKey;
    // The property setter's rule; empty: any value is stored.
    std::function<bool(double)> accepts;
};

using SettingsTable = std::vector<Setting>;

// Every setting to its default.
void initSettings(const SettingsTable& table);

// Reads every keyed setting from the section: a missing key gives the
// default, a key with an empty value reads as 0, false or "". Numbers are
// stored as read, without the setters' rules; channel values go through the
// channel's setters. A text that is no number raises the type-mismatch error,
// a number too large for its setting the overflow error.
void readSettings(const SettingsTable& table, const QString& file, const QString& section);

// Writes every keyed setting in table order: numbers as decimal text, flags
// as "1" or "0", texts as they are, channels in their file form.
void writeSettings(const SettingsTable& table, const QString& file, const QString& section);

// A property write: stores `value` into `field` when the field's rule accepts it.
template <class T>
void assignSetting(const SettingsTable& table, T* field, T value) {
    for (const Setting& s : table) {
        if (const auto* p = std::get_if<T*>(&s.field); p && *p == field) {
            if (!s.accepts || s.accepts(static_cast<double>(value))) *field = value;
            return;
        }
    }
    *field = value;
}

// The text a missing key reads as.
QString fileDefaultText(const Setting& setting);

}  // namespace models
