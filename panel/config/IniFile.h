#pragma once
// The panel's one door to its INI files (settings.ini and the motion-system
// configuration files), with private-profile semantics: section and key names
// compare without regard to case, blanks around names and values and ';'
// comment lines are tolerated, an existing key is changed where it stands and
// a new one goes to the end of its section. Every call opens, reads or
// rewrites and closes the file; every rewrite replaces the file atomically.
#include <QString>

// Longest value or section block a read returns, as the platform's buffer.
inline constexpr int kIniBufferChars = 20432;

// The key's value; `defaultText` when the file, section or key is missing.
// An empty result means "nothing" (callers read it as "", 0 or false).
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultText);

// Every entry of the section as key=value, each followed by one NUL; empty
// when the section is missing or has no entries.
QString ReadIniSection(const QString& file, const QString& section);

// Sets the key, creating the file, section and key as needed. False when the
// file could not be written.
bool WriteIniValue(const QString& file, const QString& section, const QString& key,
                   const QString& value);

// Removes the section with all its entries; a missing section changes nothing.
bool DeleteIniSection(const QString& file, const QString& section);
