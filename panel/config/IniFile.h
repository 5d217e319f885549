#pragma once
// The panel's one door to its INI files (settings.ini and the motion-system
// configuration files), with private-profile semantics: section and key names
// compare without regard to case, blanks around names and values and ';'
// comment lines are tolerated, an existing key is changed where it stands and
// a new one goes to the end of its section. Every call opens, reads or
// rewrites and closes the file; every rewrite replaces the file atomically.
//
// A whole-file job (a configuration save or load touching a thousand keys)
// holds the file in an IniBatch instead: while the batch lives, every call
// on that file works on one parsed copy in memory, and commit() replaces the
// file once.
#include <QString>

#include <memory>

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

// Holds one file in memory for the calls above. Batches nest: one started
// inside a batch of the same file adds to it and leaves the writing to it
// (a Fresh start then does not empty it).
class IniBatch {
public:
    // Fresh: start from an empty file (what a whole-file save writes);
    // Existing: start from the file as it is on disk.
    enum class Start { Fresh, Existing };
    IniBatch(const QString& file, Start start);
    // Without commit() nothing reaches the disk.
    ~IniBatch();
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

    // Replaces the file with the copy in memory, atomically; false when it
    // could not be written (the old file then stays as it was). Also false
    // for an Existing batch of a file that exists but could not be read.
    bool commit();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// How many times any INI file was replaced on disk since the program started.
long IniFileReplacements();
