/*
 * Groups a board's watched quantities by the call that reads them, so each distinct method with a
 * distinct set of argument words is run once per poll. Every quantity taking an output from that
 * call then gets a reading. poll runs those calls in constructor order and stops at the first one
 * that fails.
 */
#include "BoardPoller.h"

#include <stdexcept>

namespace kinvora::mqtt {

namespace {
constexpr int32_t kNothingToRead = -4;
}  // namespace

// Words are the device address, the board type ("1" for VAKT, "0" otherwise) and the quantity's
// own argument. Two quantities on one method with different argValue therefore become two reads.
BoardPoller::BoardPoller(Watch watch) : watch_(std::move(watch)) {
    for (const Quantity* q : watch_.quantities) {
        const cli::Method* m = findMethod(q->method);
        if (!m || q->output >= m->outputs.size())
            throw std::logic_error(std::string("no method row for ") + q->name);
        std::map<std::string, std::string> words;
        for (const auto& p : m->args) {
            const std::string name = p.name;
            if (name == "strDevAddress") words[name] = watch_.address;
            else if (name == "intBoardType") words[name] = watch_.model == Model::VAKT ? "1" : "0";
        }
        if (q->argName) words[q->argName] = q->argValue;
        Read* same = nullptr;
        // At most one entry can match, since a new Read is pushed only when none does.
        for (auto& r : reads_)
            if (r.method == m && r.words == words) same = &r;
        if (same) same->quantities.push_back(q);
        else reads_.push_back({m, std::move(words), {q}});
    }
}

BoardPoller::Poll BoardPoller::poll(Kinvora& lib) const {
    Poll out;
    for (const auto& r : reads_) {
        const Outcome o = runMethod(lib, *r.method, r.words);
        // An empty key buffer answers nothing, which the library reads as -4.
        if (r.quantities.front()->event && o.result == kNothingToRead) continue;
        // A read with no result code is treated as answered.
        if (o.result && *o.result != 0) {
            out.answered = false;
            out.code = *o.result;
            // A failed poll returns no partial readings, only the code.
            out.values.clear();
            return out;
        }
        for (const Quantity* q : r.quantities)
            out.values.push_back({q, toJson(r.method->outputs[q->output], o.outputs[q->output])});
    }
    return out;
}

}  // namespace kinvora::mqtt
