#include "config/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

// One line of the file as the reader sees it.
struct IniLine {
    enum Kind { Other, Header, Entry };
    QString text;    // the line as stored (without its line break)
    Kind kind = Other;
    QString name;    // section name (Header) or key name (Entry), trimmed
    QString value;   // Entry: the text after the first '=', trimmed
    bool hasEquals = false;
    // The line's bytes as read: a line the write leaves alone goes back
    // unchanged, also when it is not valid in the local encoding.
    std::optional<QByteArray> bytes;
    // The line break it had ("\r\n" or "\n"); empty for a new line, or a last
    // line without one, which get the file's prevailing break.
    QByteArray eol;
};

struct IniText {
    std::vector<IniLine> lines;
    // CRLF when most lines of the file had it, else LF.
    QByteArray eol = "\n";
};

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

IniLine parseLine(const QString& text) {
    IniLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = IniLine::Header;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    line.kind = IniLine::Entry;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    line.hasEquals = eq >= 0;
    line.name = (eq < 0 ? t : t.left(eq)).trimmed();
    if (eq >= 0) line.value = t.mid(eq + 1).trimmed();
    return line;
}

// A missing file reads as empty; nullopt only when it exists but cannot be read.
std::optional<IniText> load(const QString& path) {
    IniText ini;
    QFile f(path);
    if (!f.exists()) return ini;
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    QList<QByteArray> raw = all.split('\n');
    // Every piece but the last ended in LF; the last is what followed the final one.
    const bool lastHasBreak = !raw.isEmpty() && raw.last().isEmpty();
    if (lastHasBreak) raw.removeLast();
    qsizetype crlf = 0, breaks = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray& r = raw[i];
        const bool hasBreak = i + 1 < raw.size() || lastHasBreak;
        QByteArray eol = hasBreak ? QByteArray("\n") : QByteArray();
        if (hasBreak) ++breaks;
        if (r.endsWith('\r')) {
            r.chop(1);
            if (hasBreak) {
                eol = "\r\n";
                ++crlf;
            }
        }
        IniLine line = parseLine(QString::fromLocal8Bit(r));
        line.bytes = r;
        line.eol = eol;
        ini.lines.push_back(std::move(line));
    }
    if (crlf * 2 > breaks) ini.eol = "\r\n";
    return ini;
}

long gReplacements = 0;

bool save(const QString& path, const IniText& ini) {
    QByteArray all;
    for (const IniLine& l : ini.lines)
        all += (l.bytes ? *l.bytes : l.text.toLocal8Bit()) + (l.eol.isEmpty() ? ini.eol : l.eol);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(all);
    if (!f.commit()) return false;
    ++gReplacements;
    return true;
}

// Index of the first header of `section`, or -1.
int findSection(const IniText& ini, const QString& section) {
    for (std::size_t i = 0; i < ini.lines.size(); ++i)
        if (ini.lines[i].kind == IniLine::Header && sameName(ini.lines[i].name, section))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section whose header is at `header`.
int sectionEnd(const IniText& ini, int header) {
    int i = header + 1;
    while (i < static_cast<int>(ini.lines.size()) && ini.lines[i].kind != IniLine::Header) ++i;
    return i;
}

// A hand-edited value may be quoted; the quotes are not part of it.
QString unquote(const QString& v) {
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// A value is one line: a line break inside it would split the file's structure.
QString oneLine(QString v) {
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

}  // namespace

struct IniBatch::State {
    QString file;
    std::optional<IniText> text;  // nullopt: the file exists but could not be read
    bool nested = false;          // inside a batch of the same file: that one writes
    bool open = true;
    State* outer = nullptr;
};

namespace {

// The batches open now, innermost first.
IniBatch::State* gBatch = nullptr;

IniBatch::State* batchOf(const QString& path) {
    for (IniBatch::State* b = gBatch; b; b = b->outer)
        if (b->open && !b->nested && b->file == path) return b;
    return nullptr;
}

// The file as the calls see it: the batch's copy, or the disk read into
// `holder`; nullptr when it exists but cannot be read.
IniText* openIni(const QString& path, std::optional<IniText>& holder) {
    if (IniBatch::State* b = batchOf(path)) return b->text ? &*b->text : nullptr;
    holder = load(path);
    return holder ? &*holder : nullptr;
}

// Writes a changed file back: to disk, or nowhere yet inside a batch.
bool store(const QString& path, const IniText& ini) { return batchOf(path) || save(path, ini); }

void close(IniBatch::State* state) {
    if (!state->open) return;
    state->open = false;
    // Batches end in the reverse order of their start.
    if (gBatch == state) gBatch = state->outer;
}

}  // namespace

IniBatch::IniBatch(const QString& file, Start start) : state_(std::make_unique<State>()) {
    state_->file = file;
    state_->nested = batchOf(file) != nullptr;
    if (!state_->nested)
        state_->text = start == Start::Fresh ? std::optional<IniText>(IniText{}) : load(file);
    state_->outer = gBatch;
    gBatch = state_.get();
}

IniBatch::~IniBatch() { close(state_.get()); }

bool IniBatch::commit() {
    close(state_.get());
    if (state_->nested) return true;
    return state_->text && save(state_->file, *state_->text);
}

long IniFileReplacements() { return gReplacements; }

QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultText) {
    QString result = defaultText;
    std::optional<IniText> holder;
    const IniText* ini = openIni(file, holder);
    const QString k = oneLine(key).trimmed();
    if (ini && !k.isEmpty()) {
        const int header = findSection(*ini, oneLine(section).trimmed());
        if (header >= 0) {
            const int end = sectionEnd(*ini, header);
            for (int i = header + 1; i < end; ++i) {
                const IniLine& l = ini->lines[i];
                if (l.kind == IniLine::Entry && sameName(l.name, k)) {
                    result = unquote(l.value);
                    break;
                }
            }
        }
    }
    return result.left(kIniBufferChars - 1);
}

QString ReadIniSection(const QString& file, const QString& section) {
    std::optional<IniText> holder;
    const IniText* ini = openIni(file, holder);
    if (!ini) return {};
    const int header = findSection(*ini, oneLine(section).trimmed());
    if (header < 0) return {};
    QString result;
    const int end = sectionEnd(*ini, header);
    for (int i = header + 1; i < end; ++i) {
        const IniLine& l = ini->lines[i];
        if (l.kind != IniLine::Entry) continue;
        result += l.hasEquals ? l.name + QLatin1Char('=') + l.value : l.name;
        result += QChar(0);
    }
    return result.left(kIniBufferChars - 2);
}

bool WriteIniValue(const QString& file, const QString& section, const QString& key,
                   const QString& value) {
    const QString sec = oneLine(section).trimmed();
    const QString k = oneLine(key).trimmed();
    if (sec.isEmpty() || k.isEmpty()) return false;
    // Names the file's syntax would read as something else: a ']' ends the
    // section name, a key line starting with '[' or ';' is a header or a
    // comment, and a key name ends at the first '='.
    if (sec.contains(QLatin1Char(']')) || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) ||
        k.contains(QLatin1Char('=')))
        return false;
    std::optional<IniText> holder;
    IniText* ini = openIni(file, holder);
    if (!ini) return false;  // never replace a file we could not read
    const QString v = oneLine(value);

    const int header = findSection(*ini, sec);
    if (header < 0) {
        ini->lines.push_back(parseLine(QLatin1Char('[') + sec + QLatin1Char(']')));
        ini->lines.push_back(parseLine(k + QLatin1Char('=') + v));
        return store(file, *ini);
    }
    const int end = sectionEnd(*ini, header);
    int lastFilled = header;
    for (int i = header + 1; i < end; ++i) {
        IniLine& l = ini->lines[i];
        if (l.kind == IniLine::Entry && sameName(l.name, k)) {
            const QByteArray eol = l.eol;
            l = parseLine(l.name + QLatin1Char('=') + v);  // the stored spelling of the name stays
            l.eol = eol;
            return store(file, *ini);
        }
        if (!l.text.trimmed().isEmpty()) lastFilled = i;
    }
    ini->lines.insert(ini->lines.begin() + lastFilled + 1, parseLine(k + QLatin1Char('=') + v));
    return store(file, *ini);
}

bool DeleteIniSection(const QString& file, const QString& section) {
    std::optional<IniText> holder;
    IniText* ini = openIni(file, holder);
    if (!ini) return false;
    const int header = findSection(*ini, oneLine(section).trimmed());
    if (header < 0) return true;
    ini->lines.erase(ini->lines.begin() + header, ini->lines.begin() + sectionEnd(*ini, header));
    return store(file, *ini);
}
