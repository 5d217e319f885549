/*
 * Maps each quantity name a --watch can list to the method that reads it and the models that have
 * it, and turns a --watch text into a Watch. Each row carries a bit set of models. findQuantity
 * returns the first row whose name matches and whose set holds the model asked for, so one name
 * can have a row for each model and the order of rows decides which one is found. parseWatch
 * strips the rate and model off the board part, checks the address, then resolves each listed name
 * and keeps a watch to a single kind of board.
 */
#include "Quantities.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace kinvora::mqtt {

namespace {

// Rows carrying the Model::Any bit are the ones found for a watch whose model is Model::Any.
constexpr unsigned kStepper = bit(Model::Any) | bit(Model::KRO) | bit(Model::VAKT);
constexpr unsigned kIO = bit(Model::Any) | bit(Model::RUNA) | bit(Model::DOMA);
constexpr unsigned kKRO = bit(Model::Any) | bit(Model::KRO);  // also a stepper of no named model
// VAKT only, without Any, so a watch with no model finds the KRO row of the same name instead.
constexpr unsigned kVAKT = bit(Model::VAKT);
constexpr unsigned kEncoder = bit(Model::Any) | bit(Model::RUNA);

// Decided only by the KRO and VAKT bits: I/O and encoder rows give false.
bool isStepper(const Quantity& q) { return (q.models & (bit(Model::KRO) | bit(Model::VAKT))) != 0; }

}  // namespace

// The rows use the switch-level, status and movement methods that kinvora-cli lists by name. Rows
// sharing a method differ in the output position they take, or in the argument they pass (the two
// analog rows).
const std::vector<Quantity>& quantities() {
    // The switch levels come from one status word on both stepper models;
    // each model has its own method for it, and a KRO's is used when the
    // watch names no model (the bits these rows take are the same).
    static const std::vector<Quantity> rows = {
        {"position", "ReadPosition", 0, nullptr, nullptr, kStepper, false, "position counter, steps"},
        {"moving", "MovementStates", 0, nullptr, nullptr, kStepper, false, "motor moving"},
        {"tripPointExceed", "MovementStates", 1, nullptr, nullptr, kStepper, false, "trip point exceeded"},
        {"rotationCW", "MovementStates", 2, nullptr, nullptr, kStepper, false, "last motion clockwise"},
        {"positioning", "ReadStatus", 0, nullptr, nullptr, kStepper, false, "status: positioning"},
        {"constantSpeed", "ReadStatus", 1, nullptr, nullptr, kStepper, false, "status: constant speed"},
        {"findingHome", "ReadStatus", 2, nullptr, nullptr, kStepper, false, "status: finding home"},
        {"ramping", "ReadStatus", 3, nullptr, nullptr, kStepper, false, "status: ramping"},
        {"halfStep", "ReadLimitSwitch_for_KRO", 0, nullptr, nullptr, kKRO, false, "half-step output level"},
        {"quarterStep", "ReadLimitSwitch_for_KRO", 2, nullptr, nullptr, kKRO, false,
         "quarter-step output level"},
        {"enable", "ReadLimitSwitch_for_KRO", 1, nullptr, nullptr, kKRO, false, "enable output level"},
        {"enable", "ReadLimitSwitch_for_VAKT", 0, nullptr, nullptr, kVAKT, false, ""},
        {"homeSwitch", "ReadLimitSwitch_for_KRO", 3, nullptr, nullptr, kKRO, false, "home switch level"},
        {"homeSwitch", "ReadLimitSwitch_for_VAKT", 1, nullptr, nullptr, kVAKT, false, ""},
        {"limitA", "ReadLimitSwitch_for_KRO", 4, nullptr, nullptr, kKRO, false, "limit switch A level"},
        {"limitA", "ReadLimitSwitch_for_VAKT", 2, nullptr, nullptr, kVAKT, false, ""},
        {"limitB", "ReadLimitSwitch_for_KRO", 5, nullptr, nullptr, kKRO, false, "limit switch B level"},
        {"limitB", "ReadLimitSwitch_for_VAKT", 3, nullptr, nullptr, kVAKT, false, ""},
        {"port", "GetPort", 0, nullptr, nullptr, kStepper, false, "output port (KRO 0..31, VAKT 0..1)"},
        {"parameters", "QueryParameters", 0, nullptr, nullptr, kStepper, false,
         "parameter text: slope, start speed, slew speed, trip point"},
        {"input", "GetInput", 0, nullptr, nullptr, kIO, false, "input levels, bit n = input n"},
        {"output", "GetOutput", 0, nullptr, nullptr, kIO, false, "output levels, bit n = output n"},
        {"analog0", "GetAnalogInput", 0, "intAINChannel", "0", kIO, false, "analog input 0, 0..255 for 0..10 V"},
        {"analog1", "GetAnalogInput", 0, "intAINChannel", "1", kIO, false, "analog input 1, 0..255 for 0..10 V"},
        {"encoder", "GetEncoderPosition", 0, nullptr, nullptr, kEncoder, false, "encoder count"},
        {"encoderSpeed", "GetEncoderSpeed", 0, nullptr, nullptr, kEncoder, false,
         "encoder speed, counts per second"},
        {"keys", "GetKeyboardBuffer", 0, nullptr, nullptr, kIO, true,
         "keys pressed since the last read (each read empties the board's buffer)"},
    };
    return rows;
}

// Case-insensitive: "vakt" gives VAKT. Model::Any is never a result.
Model modelOf(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (Model m : {Model::KRO, Model::VAKT, Model::RUNA, Model::DOMA})
        if (upper == modelName(m)) return m;
    throw std::invalid_argument("unknown board model '" + std::string(word) + "' (KRO, VAKT, RUNA or DOMA)");
}

// Model::Any has no name and gives the empty string.
const char* modelName(Model model) {
    switch (model) {
        case Model::KRO: return "KRO";
        case Model::VAKT: return "VAKT";
        case Model::RUNA: return "RUNA";
        case Model::DOMA: return "DOMA";
        case Model::Any: break;
    }
    return "";
}

// A linear scan that returns the first match, or null when no row has both the name and the
// model's bit.
const Quantity* findQuantity(std::string_view name, Model model) {
    for (const auto& q : quantities())
        if (name == q.name && (q.models & bit(model))) return &q;
    return nullptr;
}

Watch parseWatch(const std::string& text) {
    const auto fail = [&](const std::string& why) {
        return std::invalid_argument("--watch '" + text + "': " + why +
                                     " (write ADDRESS[:MODEL][@HZ]=QUANTITY[,QUANTITY...], e.g. A:KRO=position,moving)");
    };
    // Only the first '=' splits the text; everything after it is the list of quantities.
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw fail("no '='");
    std::string board = text.substr(0, equals);
    Watch w;
    // The '@' is taken off before the ':', so the rate comes last. "B:VAKT@5" gives rate "5", then
    // "B:VAKT" gives model VAKT and address "B"; in "B@5:VAKT" the rate text would be "5:VAKT",
    // which is refused.
    if (const auto at = board.find('@'); at != std::string::npos) {
        const std::string rate = board.substr(at + 1);
        double hz = 0;
        const auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), hz);
        if (ec != std::errc() || end != rate.data() + rate.size() || !std::isfinite(hz) || hz <= 0 || hz > 1000)
            throw fail("the rate '" + rate + "' is not a number of polls per second from above 0 to 1000");
        w.rateHz = hz;
        board.resize(at);
    }
    if (const auto colon = board.find(':'); colon != std::string::npos) {
        try {
            w.model = modelOf(board.substr(colon + 1));
        } catch (const std::invalid_argument& e) {
            throw fail(e.what());
        }
        board.resize(colon);
    }
    // One character whose code lies from 'A' to 'z'.
    if (board.size() != 1 || board[0] < 'A' || board[0] > 'z')
        throw fail("the address '" + board + "' is not one character from A to z");
    w.address = board;

    const std::string list = text.substr(equals + 1);
    std::size_t from = 0;
    // The `<=` runs the loop once more after a trailing comma, so "position," and an empty list
    // after '=' both yield an empty name and fail. After the last name, from becomes size + 1 and
    // the loop ends.
    while (from <= list.size()) {
        const auto comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        from = comma + 1;
        if (name.empty()) throw fail("an empty quantity");
        const Quantity* q = findQuantity(name, w.model);
        if (!q) {
            // A name that exists for some other model gets its own message rather than "unknown
            // quantity".
            if (findQuantity(name, Model::Any) || findQuantity(name, Model::KRO) || findQuantity(name, Model::VAKT) ||
                findQuantity(name, Model::RUNA))
                throw fail(std::string("a ") + modelName(w.model) + " board has no " + name);
            throw fail("unknown quantity '" + name + "' (kinvora-mqtt --help lists them)");
        }
        // Names resolve to fixed rows for one model, so the same pointer means the same name was
        // listed twice.
        for (const Quantity* seen : w.quantities)
            if (seen == q) throw fail(name + " named twice");
        // Every name is compared with the first one, so a watch cannot mix stepper and I/O
        // quantities: "A=position,input" fails.
        if (!w.quantities.empty() && isStepper(*w.quantities.front()) != isStepper(*q))
            throw fail(std::string(w.quantities.front()->name) + " and " + name +
                       " belong to different kinds of board (stepper, I/O)");
        w.quantities.push_back(q);
    }
    return w;
}

}  // namespace kinvora::mqtt
