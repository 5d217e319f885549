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

namespace {
// Appends `bytes` to what goes back, joining a piece due at the same time.
void emit(std::vector<Outgoing>& out, SimTime at, std::string bytes) {
    if (!out.empty() && out.back().at == at) out.back().bytes += bytes;
    else out.push_back({at, std::move(bytes)});
}
}  // namespace

bool Net::passesBytes() const {
    const bool reshaped = faults.junk || faults.noLf || faults.noEcho || faults.lose || faults.delaySeconds > 0;
    return wiring_ == Wiring::RS232 && !reshaped;
}

SimTime Net::backAt(SimTime now) const {
    // The first board had the byte at `now`; each board after it one byte
    // time later; the last one's copy starts back at once. An empty chain
    // is a loop of wire: the byte is back as it arrives.
    return now + (static_cast<double>(boards_.size()) - 1) * byteTime_;
}

void Net::receive(const std::string& bytes, SimTime now, std::vector<Outgoing>& out) {
    wire_ += bytes;
    if (wire_.size() > (1u << 20)) wire_.erase(0, wire_.size() / 2);  // nobody is reading it
    for (char c : bytes) {
        if (hungUp_) return;
        if (c == kCtrlC) { onReset(now); continue; }
        if (awaitingAddress_) {
            // The LF travels the chain; so does the start character, each
            // board taking what it receives and passing on the next one.
            if (!sawAddressLf_) {
                if (c == '\n') { sawAddressLf_ = true; emit(out, backAt(now), "\n"); }
                continue;
            }
            char next = c;
            for (auto& b : boards_) b->setAddress(next++);
            emit(out, backAt(now), std::string(1, next));
            awaitingAddress_ = false;
            continue;
        }
        // Whether a frame travels byte by byte is settled by its first byte,
        // so a fault switched on halfway does not send its echo twice.
        if (pending_.empty()) passing_ = passesBytes();
        if (c == kDC1) {  // resynchronise: drop the half frame
            if (passing_) emit(out, backAt(now), std::string(1, c));
            pending_.clear();
            continue;
        }
        if (c != '\n') {
            // A frame that never ends is dropped rather than kept without bound.
            if (pending_.size() >= kMaxFrame) pending_.clear();
            pending_ += c;
            if (passing_) emit(out, backAt(now), std::string(1, c));
            continue;
        }
        std::string frame;
        frame.swap(pending_);
        if (passing_) onPassedFrame(frame, now, out);
        else onFrame(frame, now, out);
    }
}

void Net::onPassedFrame(const std::string& frame, SimTime now, std::vector<Outgoing>& out) {
    // The echo is already on its way; what is left is the LF, or the answer
    // the addressed board sends in its place.
    ++frames_;
    std::string tail = "\n";
    if (!frame.empty() && frame[0] == kEsc) {
        for (auto& b : boards_) b->kill(now);
    } else if (frame.size() >= 2) {
        for (std::size_t i = 0; i < boards_.size(); ++i) {
            Board& b = *boards_[i];
            if (b.address() != frame[0] || b.address() == 0) continue;
            std::string params = frame.substr(2);
            if (!params.empty() && params[0] == ' ') params.erase(0, 1);
            // The LF reaches the i-th board i byte times after the first.
            const std::string answer = b.handle(frame[1], params, now + static_cast<double>(i) * byteTime_);
            if (!answer.empty()) tail = (frame.back() == ' ' ? "" : " ") + answer + "\n";
            break;
        }
    }
    emit(out, backAt(now), std::move(tail));
    if (faults.hangupAfter >= 0 && frames_ >= faults.hangupAfter) hungUp_ = true;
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
