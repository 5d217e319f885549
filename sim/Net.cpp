#include "Net.h"

#include <charconv>
#include <climits>
#include <optional>
#include <sstream>

namespace kinvora::sim {

namespace {
constexpr char kCtrlC = 3;
constexpr char kDC1 = 17;
constexpr char kEsc = 27;
constexpr std::size_t kMaxFrame = 1 << 20;
constexpr double kLongestDelay = 86400;

// The whole word as a number ("1.5" is no count, "2x" no number at all).
template <class T>
std::optional<T> wholeNumber(const std::string& word) {
    T value{};
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

Net::Net(Wiring wiring) : wiring_(wiring) {}

void Net::addBoard(std::unique_ptr<Board> board, char address) {
    if (wiring_ == Wiring::RS232) address = static_cast<char>('A' + boards_.size());
    board->setAddress(address);
    boards_.push_back(std::move(board));
}

Board* Net::board(char address) const {
    for (const auto& b : boards_)
        if (b->address() == address && address != 0) return b.get();
    return nullptr;
}

void Net::onReset(SimTime now) {
    pending_.clear();
    for (auto& b : boards_) {
        b->reset(now);
        // A chain forgets its addresses until the host hands out new ones.
        if (wiring_ == Wiring::RS232) b->setAddress(0);
    }
    awaitingAddress_ = wiring_ == Wiring::RS232;
    sawAddressLf_ = false;
}

void Net::receive(const std::string& bytes, SimTime now, std::vector<Outgoing>& out) {
    wire_ += bytes;
    if (wire_.size() > (1u << 20)) wire_.erase(0, wire_.size() / 2);  // nobody is reading it
    for (char c : bytes) {
        if (hungUp_) return;
        if (c == kCtrlC) { onReset(now); continue; }
        if (awaitingAddress_) {
            // The LF comes straight back; the next character travels the chain.
            if (!sawAddressLf_) {
                if (c == '\n') { sawAddressLf_ = true; out.push_back({now, "\n"}); }
                continue;
            }
            char next = c;
            for (auto& b : boards_) b->setAddress(next++);
            out.push_back({now, std::string(1, next)});
            awaitingAddress_ = false;
            continue;
        }
        if (c == kDC1) { pending_.clear(); continue; }  // resynchronise: drop the half frame
        if (c != '\n') {
            // A frame that never ends is dropped rather than kept without bound.
            if (pending_.size() >= kMaxFrame) pending_.clear();
            pending_ += c;
            continue;
        }
        std::string frame;
        frame.swap(pending_);
        onFrame(frame, now, out);
    }
}

std::string Net::faulty(const std::string& echo, const std::string& answer) const {
    std::string reply;
    if (faults.junk) reply += "#?";
    if (!faults.noEcho) reply += echo;
    if (!answer.empty()) {
        if (!reply.empty() && reply.back() != ' ') reply += ' ';
        reply += answer;
    } else if (faults.noEcho) {
        reply += "?";
    }
    if (faults.lose && reply.size() >= 2) reply.erase(reply.size() / 2, 1);
    if (!faults.noLf) reply += '\n';
    return reply;
}

void Net::onFrame(const std::string& frame, SimTime now, std::vector<Outgoing>& out) {
    ++frames_;
    const SimTime at = now + faults.delaySeconds;
    if (!frame.empty() && frame[0] == kEsc) {
        // ESC is for every board; the chain (or, on RS485, the first board) echoes it.
        for (auto& b : boards_) b->kill(now);
        if (wiring_ == Wiring::RS232 || !boards_.empty()) out.push_back({at, faulty(frame, {})});
    } else {
        Board* target = frame.size() >= 2 ? board(frame[0]) : nullptr;
        std::string answer;
        if (target) {
            std::string params = frame.substr(2);
            if (!params.empty() && params[0] == ' ') params.erase(0, 1);
            answer = target->handle(frame[1], params, now);
        }
        // A chain returns every frame; a multi-drop line stays silent without a board.
        if (target) out.push_back({at, faulty(frame, answer)});
        else if (wiring_ == Wiring::RS232) out.push_back({at, frame + "\n"});
    }
    if (faults.hangupAfter >= 0 && frames_ >= faults.hangupAfter) hungUp_ = true;
}

std::string Net::control(const std::string& line, SimTime now) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return {};
    if (words[0] == "fault") {
        // fault junk|no-lf|no-echo|lose on|off, fault delay SECONDS, fault hangup N, fault clear
        const std::string what = words.size() > 1 ? words[1] : "";
        const std::string arg = words.size() > 2 ? words[2] : "";
        if (what == "clear") {
            if (words.size() != 2) return "usage: fault clear";
            faults = Faults{};
            return {};
        }
        bool* flag = what == "junk" ? &faults.junk : what == "no-lf" ? &faults.noLf
                   : what == "no-echo" ? &faults.noEcho : what == "lose" ? &faults.lose : nullptr;
        if (!flag && what != "delay" && what != "hangup") return "unknown fault: " + what;
        if (words.size() != 3) return "usage: fault " + what + (flag ? " on|off" : what == "delay" ? " SECONDS" : " N");
        if (flag) {
            if (arg != "on" && arg != "off") return "bad fault value: " + arg;
            *flag = arg == "on";
        } else if (what == "delay") {
            // Up to a day: "nan", "inf" or a negative wait would put replies
            // at times the server's clock cannot wait for.
            const auto seconds = wholeNumber<double>(arg);
            if (!seconds || !(*seconds >= 0 && *seconds <= kLongestDelay)) return "bad fault value: " + arg;
            faults.delaySeconds = *seconds;
        } else {
            const auto more = wholeNumber<int>(arg);
            if (!more || *more < 0 || *more > INT_MAX - frames_) return "bad fault value: " + arg;
            faults.hangupAfter = frames_ + *more;
        }
        return {};
    }
    if (words.size() < 2 || words[1].size() != 1) return "usage: VERB ADDRESS [ARGS...]";
    Board* b = board(words[1][0]);
    if (!b) return "no board at " + words[1];
    std::vector<std::string> args{words[0]};
    args.insert(args.end(), words.begin() + 2, words.end());
    return b->control(args, now) ? std::string() : "unknown control: " + line;
}

}  // namespace kinvora::sim
