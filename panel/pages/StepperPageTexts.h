#pragma once
// The fixed texts of the stepper pages: list entries and help texts.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace stepperTexts {

using HelpTexts = std::vector<std::pair<QString, QString>>;

QStringList kroResolutions();
// The VAKT resolutions of drive type 0 (GUL-A) or 1 (GUL-B).
QStringList vaktResolutions(int gulType);
QStringList motorTypes();
// cmdXX_McHelp(0..4) and cmdXX_MpHelp(i): first and second line.
HelpTexts kroCommandHelp();
HelpTexts kroParameterHelp();
HelpTexts vaktCommandHelp();
HelpTexts vaktParameterHelp();

}  // namespace stepperTexts
