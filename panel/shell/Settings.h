#pragma once
// Where settings.ini lives, and the stored window positions in it.
#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

class QWidget;

// True for a system folder (/usr and below), where an installed program lives.
bool IsSystemFolder(const QString& folder);
// Where settings.ini lives for a program in `programFolder`: that folder when
// it is writable and no system folder, else $XDG_CONFIG_HOME/Kinvora
// (~/.config/Kinvora).
QString SettingsFolderFor(const QString& programFolder);
// settings.ini for this program (made sure its folder exists).
QString SettingsFile();
// The first folder of the .motsys file dialogs: the program's folder, or for
// an installed program the user's documents folder (the home folder without one).
QString FirstFileFolderFor(const QString& programFolder);
QString FirstFileFolder();
// Uses `path` instead from now on (empty: back to the rule above).
void SetSettingsFile(const QString& path);

inline constexpr int kTwipsPerPixel = 15;

// Reads <section>/Left and Top (twips). False unless both are numbers; an
// empty value makes both count as not set.
bool ReadStoredPosition(const QString& section, QPointF& twips);
// Moves the window to a stored position in twips; false when that place is on
// no screen, so the caller falls back to the window's default placement.
bool MoveToTwips(QWidget* window, const QPointF& twips);
// Writes the window's position as Left and Top in twips.
void StorePosition(const QString& section, const QWidget* window);
// The positions of several windows (a null window is passed over), in one
// replacement of the file: a crash keeps all the old ones or none.
void StorePositions(const std::vector<std::pair<QString, const QWidget*>>& windows);
// Decimal text of a single-precision number, as the file stores it.
QString SingleText(double value);
