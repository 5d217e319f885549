// INI files in any state: binary junk, huge lines, missing brackets,
// duplicate sections, stray line ends. Reads stay within their limits, and a
// write or a section removal changes only its own lines: everything else in
// the file stays as it was, byte for byte. Seeded, so every run is the same.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/RandomText.h"
#include "config/IniFile.h"

using kinvora::test::RandomText;

namespace {

// The pools hold case variants of one name (S and s) and a name with an inner space, so reads and
// writes meet matching without case and blanks inside names.
const QStringList kSections = {"S", "s", "Main", "NET List"};
const QStringList kKeys = {"K", "k", "Left", "Name"};

// A file put together from the pieces hand edits and damage leave behind.
QByteArray randomFile(RandomText& rnd) {
    // Alongside ordinary lines, the pieces hold unbalanced or empty brackets, a key with no '=',
    // an empty key, a lone CR, invalid UTF-8 sequences, an embedded NUL, and a header with a key
    // on the same line.
    static const std::vector<std::string> pieces = {"[S]",
                                                    "[s]",
                                                    "[ Main ]",
                                                    "[NET List]",
                                                    "[Main",
                                                    "Main]",
                                                    "[]",
                                                    "[",
                                                    "]",
                                                    "K=v",
                                                    "k = 1 ",
                                                    "Left=\"q\"",
                                                    "Name=",
                                                    "Name",
                                                    "=v",
                                                    "K==",
                                                    ";K=c",
                                                    "  ; x",
                                                    "",
                                                    " ",
                                                    "\t",
                                                    "\r",
                                                    "[S]K=v",
                                                    "Left=1\r",
                                                    "\xc3\x28",
                                                    "Name=\xff\xfe",
                                                    std::string("K=\0\x01", 4),
                                                    "\xe2\x82",
                                                    "[\xc4\xd6]"};
    QByteArray file;
    // Zero lines is possible, so an empty file is among the cases.
    const auto lines = rnd.number(0, 25);
    for (int64_t i = 0; i < lines; ++i) {
        std::string line;
        // One draw in ten gives random bytes, up to 30 of them. One in ten joins two pieces. Draw
        // 2 gives a single key line of 20000 to 200000 characters when chance(10) holds, and
        // otherwise falls through to the default. Every other draw gives a single piece.
        switch (rnd.number(0, 9)) {
        case 0:
            line = rnd.bytes(static_cast<std::size_t>(rnd.number(0, 30)));
            break;
        case 1:
            line = rnd.pick(pieces) + rnd.pick(pieces);
            break;
        case 2:
            if (rnd.chance(10)) {
                line = "K=" + std::string(static_cast<std::size_t>(rnd.number(20000, 200000)), 'x');
                break;
            }
            [[fallthrough]];
        default:
            line = rnd.pick(pieces);
            break;
        }
        file += QByteArray(line.data(), static_cast<qsizetype>(line.size()));
        // Each line but the last gets a line end. The last gets one only when chance(80) holds, so
        // some files have no final break. CRLF or LF is chosen per line, which gives files that
        // mix both.
        if (i + 1 < lines || rnd.chance(80)) file += rnd.chance(20) ? "\r\n" : "\n";
    }
    return file;
}

// The values cover numbers, a quoted word with blanks around it, raw bytes decoded as local 8-bit
// text, mixed CR and LF breaks, and runs of up to 30000 characters that can exceed the read limit.
QString randomValue(RandomText& rnd) {
    switch (rnd.number(0, 4)) {
    case 0:
        return QString::number(rnd.number(-100000, 100000));
    case 1:
        return QString::fromLatin1(" \"quoted\" ");
    case 2: {
        const std::string b = rnd.bytes(static_cast<std::size_t>(rnd.number(0, 20)));
        return QString::fromLocal8Bit(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    }
    case 3:
        return QString::fromLatin1("a\r\nb\rc\nd");
    default:
        return QString(static_cast<qsizetype>(rnd.number(0, 30000)), QLatin1Char('v'));
    }
}

// The lines of a file as the reader splits them, without their line ends.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    // Splits on LF only, drops the empty piece that follows a final LF, then removes one trailing
    // CR. A lone CR inside a line stays part of it. For example, "a\r\nb\n" gives [a, b], while
    // "a\rb\n" gives one line, "a\rb".
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

// True when `after` is `before` with one stretch of at most `removed` lines
// replaced by at most `added` lines.
bool oneStretchChanged(const QList<QByteArray>& before, const QList<QByteArray>& after, qsizetype removed,
                       qsizetype added) {
    // Skips the longest common prefix, then the longest common suffix of what remains, kept from
    // overlapping the prefix. What is left in each list is the changed stretch. For example, with
    // before [A,B,C] and after [A,X,Y,C], head is 1 and tail is 1, so one line was removed and two
    // were added.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.size() - head - tail <= removed && after.size() - head - tail <= added;
}

// What a read returns for a written value: one line, trimmed, unquoted, cut
// to the buffer.
QString readBackOf(QString v) {
    // Copies the writer's flattening of line breaks into spaces, replacing CRLF first so it
    // becomes one space rather than two. Then come the reader's trimming, the removal of one
    // matching pair of double or single quotes, and the buffer cut. For example, " \"quoted\" "
    // reads back as "quoted", and "a\r\nb\rc\nd" reads back as "a b c d".
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(kIniBufferChars - 1);
}

QByteArray readRaw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates, so a shorter file from this round leaves no bytes from the longer file of an earlier
// round.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

class TestIniRobustness : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("junk.ini")); }

    // Every value and section the name pools can reach, as they read now.
    QStringList readAll() const {
        // For each section name, the section read comes first, then the four key reads, in a fixed
        // order: 4 × 5 = 20 entries, which writesChangeOnlyTheirOwnLine walks by index. The
        // default "\x01" tells an absent key apart from an empty value.
        QStringList all;
        for (const QString& s : kSections) {
            all << ReadIniSection(path(), s);
            for (const QString& k : kKeys) all << ReadIniValue(path(), s, k, QStringLiteral("\x01"));
        }
        return all;
    }

private slots:
    void readsStayWithinTheirLimits() {
        // The fixed seed makes the 200 files the same on every run, and each failure message names
        // the round, so a failing file can be rebuilt.
        RandomText rnd(31);
        for (int round = 0; round < 200; ++round) {
            writeRaw(path(), randomFile(rnd));
            for (const QString& s : kSections) {
                const QString section = ReadIniSection(path(), s);
                // However large or broken the file, a section read stays within kIniBufferChars -
                // 2 characters. Its text may end without a NUL only when it has exactly that
                // length.
                QVERIFY2(section.size() <= kIniBufferChars - 2, qPrintable(QString::number(round)));
                // Each entry ends in a NUL, unless the buffer cut the last one.
                QVERIFY2(section.isEmpty() || section.back() == QChar(0) || section.size() == kIniBufferChars - 2,
                         qPrintable(QString::number(round)));
                for (const QString& k : kKeys) {
                    const QString v = ReadIniValue(path(), s, k, QStringLiteral("default"));
                    QVERIFY2(v.size() <= kIniBufferChars - 1, qPrintable(QString::number(round)));
                    // Only '\n' is checked, so a CR may still appear inside a returned value.
                    QVERIFY2(!v.contains(QLatin1Char('\n')), qPrintable(QString::number(round)));
                }
            }
        }
    }

    void writesChangeOnlyTheirOwnLine() {
        RandomText rnd(32);
        for (int round = 0; round < 200; ++round) {
            const QByteArray before = randomFile(rnd);
            writeRaw(path(), before);
            const QStringList readsBefore = readAll();
            // number() is drawn over the inclusive range 0 to size - 1, so any name in the pool
            // can be chosen.
            const QString section = kSections[static_cast<qsizetype>(rnd.number(0, kSections.size() - 1))];
            const QString key = kKeys[static_cast<qsizetype>(rnd.number(0, kKeys.size() - 1))];
            const QString value = randomValue(rnd);
            const QString where = QStringLiteral("round %1: [%2] %3").arg(round).arg(section, key);

            QVERIFY2(WriteIniValue(path(), section, key, value), qPrintable(where));
            // The write must read back as readBackOf predicts: the value survives apart from
            // flattening, trimming, unquoting and the cut.
            QCOMPARE(ReadIniValue(path(), section, key, QStringLiteral("\x01")), readBackOf(value));
            // A changed key, a new key, or a new section with its key.
            const QByteArray after = readRaw(path());
            // A changed key replaces one line (1 removed, 1 added). A new key adds one line, and a
            // new section adds its header and its key (0 removed, 2 added).
            QVERIFY2(oneStretchChanged(linesOf(before), linesOf(after), 1, 2), qPrintable(where));
            // Whatever else could be read before reads the same.
            const QStringList readsAfter = readAll();
            // i steps through both lists in readAll's order: one section entry, then four key
            // entries, for each section name.
            qsizetype i = 0;
            for (const QString& s : kSections) {
                // Names equal to the written section without regard to case, such as S and s, are
                // exempt from the section check. Within them, only key names equal to the written
                // key without regard to case are exempt.
                const bool sameSection = s.compare(section, Qt::CaseInsensitive) == 0;
                if (!sameSection) QVERIFY2(readsAfter[i] == readsBefore[i], qPrintable(where + " section " + s));
                ++i;
                for (const QString& k : kKeys) {
                    if (!sameSection || k.compare(key, Qt::CaseInsensitive) != 0)
                        QVERIFY2(readsAfter[i] == readsBefore[i], qPrintable(where + " key " + s + "/" + k));
                    ++i;
                }
            }
        }
    }

    void sectionRemovalTakesOnlyItsBlock() {
        // Each round draws a file and a section name, and the name may be absent from the file.
        RandomText rnd(33);
        for (int round = 0; round < 400; ++round) {
            const QByteArray before = randomFile(rnd);
            writeRaw(path(), before);
            const QString section = kSections[static_cast<qsizetype>(rnd.number(0, kSections.size() - 1))];
            const QString where = QStringLiteral("round %1: [%2]").arg(round).arg(section);
            // Deletion reports success whether or not the section exists.
            QVERIFY2(DeleteIniSection(path(), section), qPrintable(where));
            const QList<QByteArray> a = linesOf(before), b = linesOf(readRaw(path()));
            // Any number of lines may go but none may be added. The removed lines must form one
            // unbroken stretch, and every line before and after it must be unchanged.
            QVERIFY2(oneStretchChanged(a, b, a.size(), 0), qPrintable(where));
        }
    }

    // A file from a system with another encoding: its other lines keep their bytes.
    void linesInAnotherEncodingSurviveAWrite() {
        // The bytes are Latin-1 and not valid UTF-8. The literal is split after \xdf because a hex
        // escape is greedy: written as "\xdfe", the 'e' would be read as a hex digit of the
        // escape.
        const QByteArray latin1 =
            "; Gr\xfc\xdf"
            "e\n[S]\nName=Achse \xd6l\nK=1\n";
        writeRaw(path(), latin1);
        QVERIFY(WriteIniValue(path(), "S", "K", "2"));
        QCOMPARE(readRaw(path()), QByteArray("; Gr\xfc\xdf"
                                             "e\n[S]\nName=Achse \xd6l\nK=2\n"));
    }

    // Names that the file's own syntax would swallow: refused, or stored so
    // that they read back.
    void namesTheSyntaxCannotHoldAreNotStoredAsSomethingElse() {
        // Every name holds '[', ']', ';' or '=' or starts with blanks. A write may be refused, and
        // then the file must be byte-identical. If it succeeds, the value must read back under the
        // same names. Either way, K and Left in [S] must still read 1 and 2.
        const struct {
            const char* section;
            const char* key;
        } cases[] = {{"S", "[X]"}, {"S", ";K"}, {"S", "a=b"}, {"a]b", "K"}, {"S", " [ X"}, {"[S]", "K"}};
        for (const auto& c : cases) {
            const QByteArray before = "[S]\nK=1\nLeft=2\n";
            writeRaw(path(), before);
            const bool written = WriteIniValue(path(), c.section, c.key, "v");
            const QString where = QStringLiteral("[%1] %2").arg(c.section, c.key);
            if (written) {
                QVERIFY2(ReadIniValue(path(), c.section, c.key, "") == "v", qPrintable(where));
            } else {
                QVERIFY2(readRaw(path()) == before, qPrintable(where));
            }
            QVERIFY2(ReadIniValue(path(), "S", "K", "") == "1", qPrintable(where));
            QVERIFY2(ReadIniValue(path(), "S", "Left", "") == "2", qPrintable(where));
        }
    }
};

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestIniRobustness)
#include "tst_ini_robustness.moc"
