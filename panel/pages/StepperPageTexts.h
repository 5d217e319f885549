#pragma once
// The fixed texts of the stepper pages: list entries and help texts.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace stepperTexts {

using HelpTexts = std::vector<std::pair<QString, QString>>;

QStringList kroResolutions();
QStringList motorTypes();
// cmdXX_McHelp(0..4) and cmdXX_MpHelp(i): first and second line.
HelpTexts kroCommandHelp();
HelpTexts kroParameterHelp();
HelpTexts vaktCommandHelp();
HelpTexts vaktParameterHelp();

}  // namespace stepperTexts
