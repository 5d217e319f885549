/*
 * Works out where settings.ini and the first folder of the file dialogs live, and reads and writes
 * window positions in that file as twips. SettingsFile returns the path set by SetSettingsFile
 * while that is non-empty; otherwise it picks a folder from the program's own folder and creates
 * it. Position writes go through an IniBatch, so Left and Top are replaced together.
 * StorePositions opens one outer batch, and each StorePosition opens its own batch inside it.
 */
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include "config/IniFile.h"

namespace {
// Empty means the folder rule applies; only SetSettingsFile changes it.
QString gOverride;
}

bool IsSystemFolder(const QString& folder) {
    // cleanPath lets "/usr/bin/.." still match, and the slash in the prefix keeps "/usrlocal" from
    // matching.
    const QString clean = QDir::cleanPath(folder);
    return clean == QStringLiteral("/usr") || clean.startsWith(QStringLiteral("/usr/"));
}

QString SettingsFolderFor(const QString& programFolder) {
    // Beside the program, as a copied folder or a build tree keeps it; an
    // installed program (or a folder it may not write) uses the user's own.
    if (!IsSystemFolder(programFolder) && QFileInfo(programFolder).isWritable()) return programFolder;
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, as the XDG convention does.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("Kinvora"));
}

QString SettingsFile() {
    if (!gOverride.isEmpty()) return gOverride;
    const QString dir = SettingsFolderFor(QCoreApplication::applicationDirPath());
    // The folder is made on every call, so the first write into a fresh config folder finds it in
    // place.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("settings.ini"));
}

QString FirstFileFolderFor(const QString& programFolder) {
    if (!IsSystemFolder(programFolder)) return programFolder;
    // Documents is used only when it is known and is a directory; otherwise the home folder is
    // used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString FirstFileFolder() { return FirstFileFolderFor(QCoreApplication::applicationDirPath()); }

void SetSettingsFile(const QString& path) { gOverride = path; }

bool ReadStoredPosition(const QString& section, QPointF& twips) {
    QString left = ReadIniValue(SettingsFile(), section, QStringLiteral("Left"), QStringLiteral("?"));
    QString top = ReadIniValue(SettingsFile(), section, QStringLiteral("Top"), QStringLiteral("?"));
    // A missing key yields "?". An empty one forces both to "?", so Left "120" with Top "" returns
    // false.
    if (left.isEmpty() || top.isEmpty()) left = top = QStringLiteral("?");
    bool okLeft = false, okTop = false;
    const double x = left.trimmed().toDouble(&okLeft);
    const double y = top.trimmed().toDouble(&okTop);
    if (!okLeft || !okTop) return false;
    twips = QPointF(x, y);
    return true;
}

bool MoveToTwips(QWidget* window, const QPointF& twips) {
    // Twips become pixels, so 1500 twips / 15 gives 100 px. Only the top-left point is checked
    // against the screens.
    const QPoint pixels(qRound(twips.x() / kTwipsPerPixel), qRound(twips.y() / kTwipsPerPixel));
    if (!QGuiApplication::screenAt(pixels)) return false;
    window->move(pixels);
    return true;
}

// The cast keeps single precision and 'g' with 7 digits writes 1500 as "1500".
QString SingleText(double value) { return QString::number(static_cast<float>(value), 'g', 7); }

void StorePosition(const QString& section, const QWidget* window) {
    // Both keys or neither: one replacement of the file.
    IniBatch batch(SettingsFile(), IniBatch::Start::Existing);
    const QPoint p = window->pos();
    // Pixels become twips, so x = 100 px is stored as "1500".
    WriteIniValue(SettingsFile(), section, QStringLiteral("Left"), SingleText(p.x() * kTwipsPerPixel));
    WriteIniValue(SettingsFile(), section, QStringLiteral("Top"), SingleText(p.y() * kTwipsPerPixel));
    batch.commit();
}

void StorePositions(const std::vector<std::pair<QString, const QWidget*>>& windows) {
    IniBatch batch(SettingsFile(), IniBatch::Start::Existing);
    for (const auto& [section, window] : windows)
        if (window) StorePosition(section, window);
    batch.commit();
}
