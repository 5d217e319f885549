#pragma once
// What the bridge can publish of a board: each quantity described once as a
// row (its topic name, the kinvora-cli method row that reads it and which of
// that method's outputs it is), and the watch list a user writes,
// `ADDRESS[:MODEL][@HZ]=QUANTITY[,QUANTITY...]`.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kinvora::mqtt {

// A board model as a watch names it; Any when the watch names none.
enum class Model { Any, KRO, VAKT, RUNA, DOMA };

// The model of a type word ("KRO", "vakt"...); throws std::invalid_argument.
Model modelOf(std::string_view word);
const char* modelName(Model model);

struct Quantity {
    const char* name;    // the topic's last level, e.g. "position"
    const char* method;  // the kinvora-cli method row that reads it
    std::size_t output;  // which of the method's outputs it is
    // A fixed argument of that method, e.g. the analog channel; null for none.
    const char* argName = nullptr;
    const char* argValue = nullptr;
    // The models that have it (bits of 1 << Model); Any is set where one
    // method serves every model of its kind.
    unsigned models = 0;
    // Each read takes something away from the board (a key out of its
    // buffer): whatever a read brings is published, nothing is sent again.
    bool event = false;
    const char* what = "";  // for --help
};

constexpr unsigned bit(Model m) { return 1u << static_cast<unsigned>(m); }

// Every row; a name may have one row per model where the models read it differently.
const std::vector<Quantity>& quantities();
// The row of `name` for `model`, or null.
const Quantity* findQuantity(std::string_view name, Model model);

// One board on the watch list.
struct Watch {
    std::string address;  // one character, "A" to "z"
    Model model = Model::Any;
    double rateHz = 0;    // 0: the bridge's --rate
    std::vector<const Quantity*> quantities;
};

// Reads one watch text; throws std::invalid_argument whose text says what is
// wrong and how it should read.
Watch parseWatch(const std::string& text);

}  // namespace kinvora::mqtt
