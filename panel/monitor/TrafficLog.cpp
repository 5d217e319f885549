/*
 * Keeps a bounded log of request and answer pairs, each tagged with the board address taken from
 * the first character of the request. Callbacks announce each drop of the oldest entry, each
 * append and each clear, so a view can follow the log. Filters, command extraction and hex display
 * work on the stored escaped text when the log is shown.
 */
#include "monitor/TrafficLog.h"

namespace {
void notify(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

bool TrafficLog::add(int64_t msSinceStart, const QString& request, const QString& answer, const QString& program) {
    // While paused, an entry is counted as skipped and not stored; with capacity zero it is
    // neither stored nor counted.
    if (paused_) {
        ++skipped_;
        return false;
    }
    if (capacity_ == 0) return false;
    // A full log drops its oldest entry first, so the size stays at capacity.
    if (entries_.size() >= capacity_) {
        notify(beforeDropFirst);
        entries_.pop_front();
        notify(afterDropFirst);
    }
    TrafficEntry e;
    e.msSinceStart = msSinceStart;
    // An escaped control character ("<ESC>", "<^C>") addresses no board.
    e.address = request.isEmpty() || request.startsWith(QLatin1Char('<')) ? QString() : request.left(1);
    e.request = request;
    e.answer = answer;
    e.program = program;
    notify(beforeAppend);
    entries_.push_back(std::move(e));
    notify(afterAppend);
    return true;
}

void TrafficLog::clear() {
    entries_.clear();
    skipped_ = 0;
    notify(reset);
}

void TrafficLog::setFilter(const QString& addresses, const QString& commands) {
    addressFilter_ = addresses.trimmed();
    commandFilter_ = commands.trimmed();
}

bool TrafficLog::accepts(const TrafficEntry& e) const {
    // Filters are plain strings searched for the field, so address filter "AB" accepts boards A
    // and B; an entry without an address fails any address filter.
    if (!addressFilter_.isEmpty() && (e.address.isEmpty() || !addressFilter_.contains(e.address))) return false;
    if (!commandFilter_.isEmpty()) {
        const QString command = commandOf(e);
        if (command.isEmpty() || !commandFilter_.contains(command)) return false;
    }
    return true;
}

QString TrafficLog::commandOf(const TrafficEntry& e) {
    if (e.address.isEmpty() || e.request.size() < 2) return {};
    // The command is the character after the address: "AR5" gives "R".
    const QChar c = e.request.at(1);
    // "A<LF>": no command, the frame ends.
    return c == QLatin1Char('<') && e.request.mid(1).startsWith(QLatin1String("<LF>")) ? QString() : QString(c);
}

// Any answer counts as result 0; no answer gives an empty result.
QString TrafficLog::resultOf(const TrafficEntry& e) { return e.answer.isEmpty() ? QString() : QStringLiteral("0"); }

QString TrafficLog::shown(const QString& escaped, bool hex) {
    if (!hex) return escaped;
    QString out;
    const QByteArray bytes = escaped.toLatin1();
    for (int i = 0; i < bytes.size(); ++i) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        // The escapes stand for one byte each.
        static const std::pair<const char*, const char*> kEscapes[] = {
            {"<CR>", "0D"}, {"<LF>", "0A"}, {"<^C>", "03"}, {"<ESC>", "1B"}};
        bool matched = false;
        for (const auto& [text, code] : kEscapes) {
            if (bytes.mid(i).startsWith(text)) {
                out += QLatin1String(code);
                i += static_cast<int>(qstrlen(text)) - 1;
                matched = true;
                break;
            }
        }
        // Other bytes show as two upper-case hex digits, so "A<CR>" becomes "41 0D".
        if (!matched) out += QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString TrafficLog::line(const TrafficEntry& e, bool hex) {
    return TrafficTime(e.msSinceStart) + QLatin1Char('\t') + e.address + QLatin1Char('\t') + shown(e.request, hex) +
           QLatin1Char('\t') + shown(e.answer, hex) + QLatin1Char('\t') + resultOf(e);
}

QString TrafficTime(int64_t ms) {
    // 12345 ms shows as "12.345", and 7 ms as "0.007".
    return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
