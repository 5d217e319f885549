#pragma once
// The program's title and version information.
#include <QString>
#include <QStringList>

#include "kinvora/Version.h"

inline constexpr const char* kProgramTitle = "Kinvora";
inline constexpr const char* kProgramVersion = KINVORA_VERSION_STRING;
inline constexpr const char* kProgramUpdateDate = "26 January, 2009";

// "major.minor", with ".revision" only when the revision is not 0.
inline QString ProgramVersionText() {
    const QStringList v = QString::fromLatin1(kProgramVersion).split(QLatin1Char('.'));
    const int revision = v.size() > 2 ? v[2].toInt() : 0;
    QString text = QString::number(v.value(0).toInt()) + QLatin1Char('.') + QString::number(v.value(1).toInt());
    if (revision != 0) text += QLatin1Char('.') + QString::number(revision);
    return text;
}
