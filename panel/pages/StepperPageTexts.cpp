/*
 * Builds the fixed texts of the stepper pages: the entries of the resolution and motor-type lists
 * and the help pairs for command and parameter fields. Each help entry is a pair of first and
 * second line. range() builds the first line from a field name and a range text, and most entries
 * leave the second line empty. Only the trip-point entry fills both lines, through tripHelp(), and
 * both parameter lists end with it. Every function builds and returns a new value on each call.
 */
#include "pages/StepperPageTexts.h"

namespace stepperTexts {

namespace {

// For example, range("JOG speed", "0 to 255") gives "The valid range for <JOG speed> field is 0 to
// 255.". The field name is read as Latin-1 and the range text as UTF-8, so the sign in kPositions
// keeps its two bytes as one character.
QString range(const char* field, const char* text) {
    return QStringLiteral("The valid range for <%1> field is %2.").arg(QLatin1String(field), QString::fromUtf8(text));
}

const char* const kPositions = "\xC2\xB1" "8.338.607";  // plus-minus sign

// The second line tells -0 (Trip 0 position) apart from 0 (Trip OFF), which a range alone cannot
// show.
std::pair<QString, QString> tripHelp() {
    return {range("Trip point", kPositions),
            QStringLiteral("The -0 value correspond to Trip 0 position. / The 0 value correspond to Trip OFF.")};
}

}  // namespace

QStringList kroResolutions() {
    return {QStringLiteral("0 - 1/1"), QStringLiteral("1 - 1/2"), QStringLiteral("2 - 1/4")};
}

// A gulType of 0 gives fourteen entries, "0 - 1/2" to "13 - 1/250"; any other value gives the same
// three entries as kroResolutions(). The number before each dash equals the entry's position in
// the list.
QStringList vaktResolutions(int gulType) {
    if (gulType == 0)
        return {QStringLiteral("0 - 1/2"),  QStringLiteral("1 - 1/4"),   QStringLiteral("2 - 1/8"),
                QStringLiteral("3 - 1/16"), QStringLiteral("4 - 1/32"),  QStringLiteral("5 - 1/64"),
                QStringLiteral("6 - 1/128"), QStringLiteral("7 - 1/256"), QStringLiteral("8 - 1/5"),
                QStringLiteral("9 - 1/10"), QStringLiteral("10 - 1/25"), QStringLiteral("11 - 1/50"),
                QStringLiteral("12 - 1/125"), QStringLiteral("13 - 1/250")};
    return {QStringLiteral("0 - 1/1"), QStringLiteral("1 - 1/2"), QStringLiteral("2 - 1/4")};
}

QStringList motorTypes() {
    return {QStringLiteral("400 step/rev"), QStringLiteral("200 step/rev"), QStringLiteral("100 step/rev"),
            QStringLiteral("24  step/rev"), QStringLiteral("12  step/rev")};
}

// Five entries in the order Go to, Index (+), Index (-), Constant speed, Set origin. VAKT's
// command list keeps this order with other speed limits.
HelpTexts kroCommandHelp() {
    return {{range("Go to", kPositions), {}},
            {range("Index (+)", "0 to 16.777.215"), {}},
            {range("Index (-)", "0 to 16.777.215"), {}},
            {range("Constant speed", "18 to 23.000"), {}},
            {range("Set origin", kPositions), {}}};
}

// Eight entries, with the trip point last. VAKT's parameter list has six, with no JOG speed or
// divisor entries.
HelpTexts kroParameterHelp() {
    return {{range("JOG speed", "0 to 255"), {}},
            {range("Start Speed", "18 to 23.000"), {}},
            {range("Slew Speed", "18 to 23.000"), {}},
            {range("Acc (Acceleration)", "0 to 127"), {}},
            {range("Dec (Deceleration)", "0 to 127"), {}},
            {range("Divisor factor", "0 to 255"), {}},
            {range("Homing speed", "18 to 23.000"), {}},
            tripHelp()};
}

HelpTexts vaktCommandHelp() {
    return {{range("Go to", kPositions), {}},
            {range("Index (+)", "0 to 16.777.215"), {}},
            {range("Index (-)", "0 to 16.777.215"), {}},
            {range("Constant speed", "38 to 51.000"), {}},
            {range("Set origin", kPositions), {}}};
}

HelpTexts vaktParameterHelp() {
    return {{range("Start Speed", "38 to 51.000"), {}},
            {range("Slew Speed", "38 to 51.000"), {}},
            {range("Acc (Acceleration)", "0 to 127"), {}},
            {range("Dec (Deceleration)", "0 to 127"), {}},
            {range("Homing speed", "38 to 51.000"), {}},
            tripHelp()};
}

}  // namespace stepperTexts
