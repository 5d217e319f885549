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
QString gOverride;
}

QString SettingsFile() {
    if (!gOverride.isEmpty()) return gOverride;
    const QString folder = QCoreApplication::applicationDirPath();
    if (QFileInfo(folder).isWritable()) return QDir(folder).filePath(QStringLiteral("settings.ini"));
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::home().filePath(QStringLiteral(".config"));
    const QString dir = QDir(config).filePath(QStringLiteral("Kinvora"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("settings.ini"));
}

void SetSettingsFile(const QString& path) { gOverride = path; }

bool ReadStoredPosition(const QString& section, QPointF& twips) {
    QString left = ReadIniValue(SettingsFile(), section, QStringLiteral("Left"), QStringLiteral("?"));
    QString top = ReadIniValue(SettingsFile(), section, QStringLiteral("Top"), QStringLiteral("?"));
    if (left.isEmpty() || top.isEmpty()) left = top = QStringLiteral("?");
    bool okLeft = false, okTop = false;
    const double x = left.trimmed().toDouble(&okLeft);
    const double y = top.trimmed().toDouble(&okTop);
    if (!okLeft || !okTop) return false;
    twips = QPointF(x, y);
    return true;
}

bool MoveToTwips(QWidget* window, const QPointF& twips) {
    const QPoint pixels(qRound(twips.x() / kTwipsPerPixel), qRound(twips.y() / kTwipsPerPixel));
    if (!QGuiApplication::screenAt(pixels)) return false;
    window->move(pixels);
    return true;
}

QString SingleText(double value) { return QString::number(static_cast<float>(value), 'g', 7); }

void StorePosition(const QString& section, const QWidget* window) {
    // Both keys or neither: one replacement of the file.
    IniBatch batch(SettingsFile(), IniBatch::Start::Existing);
    const QPoint p = window->pos();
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
