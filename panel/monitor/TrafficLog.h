#pragma once
// The exchanges on the line as the library reports them: a bounded history
// (the oldest lines go first), the filters and the text the monitor shows
// and saves. Plain C++: the window only displays it.
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

struct TrafficEntry {
    int64_t msSinceStart = 0;  // when the library reported it
    QString address;           // the frame's first character; empty for a broadcast or a reset
    QString request;           // escaped as the library escapes it
    QString answer;
    QString program;           // another program on a line shared through kinvora-gateway; empty: this panel
};

class TrafficLog {
public:
    explicit TrafficLog(std::size_t capacity = 20000) : capacity_(capacity) {}

    // One exchange as the library reports it (request and answer escaped).
    // Returns false when paused (the exchange is counted, not kept).
    // The address is taken from the request.
    // `program` names another program's exchange on a shared line.
    bool add(int64_t msSinceStart, const QString& request, const QString& answer,
             const QString& program = QString());
    void clear();

    std::size_t size() const { return entries_.size(); }
    const TrafficEntry& at(std::size_t i) const { return entries_[i]; }
    std::size_t capacity() const { return capacity_; }

    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    long skippedWhilePaused() const { return skipped_; }

    // Both empty: every line. An address filter is one or more addresses
    // (case counts, as on the line); a command filter one or more letters.
    void setFilter(const QString& addresses, const QString& commands);
    bool accepts(const TrafficEntry& e) const;

    // The command letter of an escaped request ("AV 1000<LF>" gives "V").
    static QString commandOf(const TrafficEntry& e);
    // The result where the report tells it: an answer comes only with result 0.
    static QString resultOf(const TrafficEntry& e);
    // Text as shown: plain, or each character's code in hex ("<LF>" stays one token).
    static QString shown(const QString& escaped, bool hex);
    // One line of the saved file, tab-separated: time, address, request, answer, result.
    static QString line(const TrafficEntry& e, bool hex);

    // Observers of the history (the window's model).
    std::function<void()> beforeAppend, afterAppend, beforeDropFirst, afterDropFirst, reset;

private:
    std::deque<TrafficEntry> entries_;
    std::size_t capacity_;
    bool paused_ = false;
    long skipped_ = 0;
    QString addressFilter_, commandFilter_;
};

// Time as the monitor shows it: seconds with milliseconds ("12.345").
QString TrafficTime(int64_t ms);
