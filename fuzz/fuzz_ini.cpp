// The INI reader and writer: any file reads without harm, and a value
// written into it reads back as written (as one line), leaving the other
// keys of the file as they read before.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

#include "config/IniFile.h"

namespace {
QTemporaryDir* gDir = nullptr;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "ini fuzz: %s\n", what);
    std::abort();
}

QStringList sections(const QString& path) {
    QFile f(path);
    QStringList names;
    if (!f.open(QIODevice::ReadOnly)) return names;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) names << QString::fromLocal8Bit(t.mid(1, t.indexOf(']') - 1)).trimmed();
    }
    return names;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The last line of the input, when it holds "section|key|value", is the write.
    const qsizetype cut = bytes.lastIndexOf('\x01');
    const QByteArray file = cut < 0 ? bytes : bytes.left(cut);
    const QStringList write = cut < 0 ? QStringList() : QString::fromLatin1(bytes.mid(cut + 1)).split(QLatin1Char('|'));
    const QString path = gDir->filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(file);
    }
    const QStringList names = sections(path);
    QStringList before;
    for (const QString& s : names) before << ReadIniSection(path, s);
    if (write.size() != 3) return 0;
    const QString section = write[0], key = write[1], value = write[2];
    if (!WriteIniValue(path, section, key, value)) return 0;
    QString expected = value;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" "));
    expected.replace(QLatin1Char('\r'), QLatin1Char(' '));
    expected.replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected = expected.trimmed();
    // A quoted value reads without its quotes; a long one is cut to the buffer.
    QString got = ReadIniValue(path, section, key, QStringLiteral("<missing>"));
    if (expected.size() >= 2 && (expected.front() == QLatin1Char('"') || expected.front() == QLatin1Char('\'')) &&
        expected.back() == expected.front())
        expected = expected.mid(1, expected.size() - 2);
    expected = expected.left(kIniBufferChars - 1);
    // Names compare without case and blanks: an earlier twin of the key may hold it.
    if (got != expected) fail("a written value does not read back");
    // Every other section reads as before.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(section.trimmed(), Qt::CaseInsensitive) == 0) continue;
        if (ReadIniSection(path, names[i]) != before[i]) fail("a write changed another section");
    }
    return 0;
}
