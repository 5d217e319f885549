#pragma once
// What the two command sets share: the export-mode test, the text of an
// argument's range error, the one transaction of every board command, and
// the reading of numbers the boards answer.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kinvora::commands {

// True in export mode: a board command sends nothing and returns an empty Result.
bool exportMode();

// "The parameter <name> is out of range, the value must be between low and high."
std::string rangeText(const std::string& name, const std::string& low, const std::string& high);

// A text that goes into a frame must not hold what frames the line: LF or CR
// would end the frame early (what follows becomes a second command), Ctrl-C
// resets every board, NUL is lost on the way. Raises kErrorBase + position
// with `source`, naming the argument and the character.
void checkFrameText(const std::string& source, int position, const char* name, const std::string& text);

// One frame with the separator on, the answer awaited, a 3-second time-out.
int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer);
int32_t send(const std::string& address, const std::string& id, const std::string& params = {});

// A number as the boards write it: optional blanks, an optional sign, decimal
// digits with an optional fraction, optional blanks ("42", "-7", " 1.5").
//
// Answers and arguments read differently on purpose. A caller's variant
// argument is read by the standard number conversion (parseNumber), as a
// client's number text converts anywhere else, exponents included ("1e3").
// A board writes plain decimals only, so an answer in exponent form is a
// garbled line, not a thousand: it reads as unreadable (-4).
std::optional<double> answerNumber(const std::string& text);

// The answer as a whole number within [low, high]; a fraction rounds to the
// nearest whole number, halves to even. Empty when unreadable or out of range.
std::optional<double> answerWhole(const std::string& text, double low, double high);

template <class T>
std::optional<T> answerWhole(const std::string& text) {
    const auto value = answerWhole(text, static_cast<double>(std::numeric_limits<T>::min()),
                                   static_cast<double>(std::numeric_limits<T>::max()));
    return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
}

// Sends a read-back command and reads its answer as a whole number of T. A
// failed transaction (whose answer is empty), or an answer that is not such a
// number, gives -4; on 0 `value` holds the number, and otherwise keeps what it
// had. `answer`, when given, receives the answer text.
template <class T>
int32_t readNumber(const std::string& address, const std::string& id, const std::string& params, T& value,
                   std::string* answer = nullptr) {
    std::string text;
    const int32_t code = send(address, id, params, text);
    if (answer) *answer = text;
    const auto number = answerWhole<T>(text);
    if (!number) return -4;
    if (code == 0) value = *number;
    return code;
}

}  // namespace kinvora::commands
