// The board's reply to every method of CStepper and CIOController: a stand-in
// port answers each frame with the fuzz bytes. Input: one byte picks the
// method, one byte the shape (echo first or not, board type, argument choice),
// the rest is the reply. Whatever comes back, a method returns a known result
// code, raises nothing, frees the line and, unless it succeeded, hands out the
// same outputs as with a closed port.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "PortHost.h"
#include "RawLine.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "reply fuzz: %s\n", what.c_str());
    std::abort();
}

// Answers every frame written with `reply`, after the frame's echo when
// `echo` is set; once the reply is read out the port is gone, so a reply
// without LF ends the transaction at once instead of after its time-out.
// A line made closed answers nothing: every transaction returns -1.
class ReplyLine final : public link::RawLine {
public:
    ReplyLine(std::string reply, bool echo, bool open = true) : reply_(std::move(reply)), echo_(echo), open_(open) {}
    bool isOpen() const override { return open_; }
    int fd() const override { return -1; }
    void close() override { open_ = false; }
    void clearInput() override { pending_.clear(); head_ = 0; }
    void write(const std::string& text) override {
        pending_.clear();
        head_ = 0;
        if (echo_ && !text.empty()) pending_ = text.substr(0, text.size() - 1);
        pending_ += reply_;
    }
    int readByte() override {
        if (head_ >= pending_.size()) {
            open_ = false;
            return -1;
        }
        return static_cast<unsigned char>(pending_[head_++]);
    }

private:
    std::string reply_;
    bool echo_;
    bool open_;
    std::string pending_;
    std::size_t head_ = 0;
};

std::string show(bool b) { return b ? "T" : "F"; }
std::string show(int16_t v) { return std::to_string(v); }
std::string show(int32_t v) { return std::to_string(v); }
std::string show(const std::string& v) { return "'" + v + "'"; }
std::string show(const Variant& v) { return std::to_string(static_cast<int>(v.kind())) + ":" + v.toText(); }

struct Call {
    CStepper& s;
    CIOController& io;
    int32_t board;  // eBoard_KRO, eBoard_VAKT_on_A, eBoard_VAKT_on_B
    int n;          // a small argument, 0..31
};

// The outputs of the last call, as text.
std::string gOutputs;
template <class... T>
void record(const T&... values) {
    gOutputs.clear();
    ((gOutputs += show(values) + "|"), ...);
}

using Method = std::function<Result(Call&)>;

const Method kMethods[] = {
    [](Call& c) { return c.s.Kill(); },
    [](Call& c) { return c.s.AxisStop(); },
    [](Call& c) {
        int16_t port = 77;
        auto r = c.s.GetPort(port, "A", c.board);
        record(port);
        return r;
    },
    [](Call& c) { return c.s.SetPort("A", c.board, static_cast<int16_t>(c.n), static_cast<int16_t>(c.n * 3)); },
    [](Call& c) {
        bool a = true, b = true, d = true;
        auto r = c.s.MovementStates(a, b, d);
        record(a, b, d);
        return r;
    },
    [](Call& c) { return c.s.InvertTrip("A", c.board); },
    [](Call& c) { return c.s.SetJogSpeed("A", c.board, 100 + c.n); },
    [](Call& c) { return c.s.SetSpeedDivisor("A", c.board, static_cast<int16_t>(1 + c.n % 8)); },
    [](Call& c) { return c.s.SetHWParameters("A", c.board, c.n & 1, (c.n >> 1) & 1, (c.n >> 2) & 1); },
    [](Call& c) { return c.s.FindHome("A", c.board, 18 + c.n, static_cast<int16_t>(c.n & 1)); },
    [](Call& c) { return c.s.SetStepResolution("A", c.board, c.n % 15); },
    [](Call& c) { return c.s.SetStartSpeed("A", c.board, 18 + c.n); },
    [](Call& c) { return c.s.SetRampSlope("A", static_cast<int16_t>(c.n)); },
    [](Call& c) { return c.s.MoveAtConstantSpeed("A", c.board, 18 + c.n); },
    [](Call& c) { return c.s.SetOrigin("A", c.n - 16); },
    [](Call& c) { return c.s.GoToPosition("A", c.n * 1000); },
    [](Call& c) { return c.s.StoreParameters(); },
    [](Call& c) { return c.s.SetTripPoint("A", c.n, c.n & 1); },
    [](Call& c) { return c.s.SetSlewSpeed("A", c.board, 18 + c.n * 100); },
    [](Call& c) { return c.s.Wait("A", c.n); },
    [](Call& c) {
        std::string q = "old";
        auto r = c.s.QueryParameters(q);
        record(q);
        return r;
    },
    [](Call& c) {
        Variant v = "old";
        auto r = c.s.ReadPosition(v);
        record(v);
        return r;
    },
    [](Call& c) {
        bool o[6] = {true, true, true, true, true, true};
        auto r = c.s.ReadLimitSwitch_for_KRO(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        record(o[0], o[1], o[2], o[3], o[4], o[5]);
        return r;
    },
    [](Call& c) {
        bool o[4] = {true, true, true, true};
        auto r = c.s.ReadResolution_for_VAKT(&o[0], &o[1], &o[2], &o[3]);
        record(o[0], o[1], o[2], o[3]);
        return r;
    },
    [](Call& c) {
        bool o[4] = {true, true, true, true};
        auto r = c.s.ReadLimitSwitch_for_VAKT(&o[0], &o[1], &o[2], &o[3]);
        record(o[0], o[1], o[2], o[3]);
        return r;
    },
    [](Call& c) { return c.s.IndexPlus("A", c.n); },
    [](Call& c) { return c.s.IndexMinus("A", c.n); },
    [](Call& c) {
        bool o[4] = {true, true, true, true};
        auto r = c.s.ReadStatus(&o[0], &o[1], &o[2], &o[3]);
        record(o[0], o[1], o[2], o[3]);
        return r;
    },
    // I/O controller.
    [](Call& c) {
        std::string info = "old";
        auto r = c.io.GetDevInfo(info);
        record(info);
        return r;
    },
    [](Call& c) {
        int16_t v = 77;
        auto r = c.io.GetInput(v);
        record(v);
        return r;
    },
    [](Call& c) {
        int16_t rise = 77, fall = 77;
        auto r = c.io.GetInputChange(rise, fall);
        record(rise, fall);
        return r;
    },
    [](Call& c) {
        int16_t v = 77;
        auto r = c.io.GetAnalogInput(v, "A", static_cast<int16_t>(c.n & 1));
        record(v);
        return r;
    },
    [](Call& c) { return c.io.SetOutput("A", static_cast<int16_t>(c.n)); },
    [](Call& c) {
        int16_t v = 77;
        auto r = c.io.GetOutput(v);
        record(v);
        return r;
    },
    [](Call& c) { return c.io.SetSingleOutput("A", static_cast<int16_t>(c.n % 8), static_cast<int16_t>(c.n & 1)); },
    [](Call& c) { return c.io.PulseGen("A", static_cast<int16_t>(c.n % 8), 0, 100 + c.n); },
    [](Call& c) { return c.io.SquareWaveGen("A", static_cast<int16_t>(c.n % 8), 1, 100, 100 + c.n); },
    [](Call& c) { return c.io.SquareWavePulseTrainGen("A", static_cast<int16_t>(c.n % 8), 0, 100, 100, 3); },
    [](Call& c) {
        std::string k = "old";
        auto r = c.io.GetFirstKey(k);
        record(k);
        return r;
    },
    [](Call& c) {
        std::string k = "old";
        auto r = c.io.GetKeyboardBuffer(k, "A", static_cast<int16_t>(1 + c.n % 16));
        record(k);
        return r;
    },
    [](Call& c) { return c.io.ClearDisplay(); },
    [](Call& c) { return c.io.ClearLineDisplay("A", static_cast<int16_t>(c.n % 4)); },
    [](Call& c) { return c.io.WriteLineDisplay("A", static_cast<int16_t>(c.n % 4), "Kinvora"); },
    [](Call& c) { return c.io.Backlight("A", static_cast<int16_t>(c.n)); },
    [](Call& c) { return c.io.Buzzer("A", static_cast<int16_t>(1 + c.n)); },
    [](Call& c) {
        int32_t v = 77;
        auto r = c.io.GetEncoderPosition(v);
        record(v);
        return r;
    },
    [](Call& c) { return c.io.SetEncoderPosition("A", c.n * 100); },
    [](Call& c) {
        int32_t v = 77;
        auto r = c.io.GetEncoderSpeed(v);
        record(v);
        return r;
    },
};
constexpr std::size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Kinvora* lib = new Kinvora;  // one front object for the run, as a client holds it
    static auto stepper = lib->Stepper();
    static auto io = lib->IOController();
    if (size < 2) return 0;
    const std::size_t method = data[0] % kMethodCount;
    const uint8_t shape = data[1];
    const std::string reply(reinterpret_cast<const char*>(data + 2), size - 2);
    Call call{*stepper, *io, static_cast<int32_t>((shape >> 1) % 3), (shape >> 3) & 31};

    // What the method hands out when nothing could be read: a closed port.
    link::host().port().attach(std::make_unique<ReplyLine>("", false, false));
    gOutputs.clear();
    Result closed;
    try {
        closed = kMethods[method](call);
    } catch (const Error&) {
        return 0;  // argument error: the same arguments fail the same way below
    }
    const std::string neutralOutputs = gOutputs;

    link::host().port().attach(std::make_unique<ReplyLine>(reply, (shape & 1) != 0));
    gOutputs.clear();
    Result r;
    try {
        r = kMethods[method](call);
    } catch (const Error& e) {
        fail("error from a reply: " + std::to_string(e.number()) + " " + e.source() + " " + e.description());
    }
    if (r && (*r > 0 || *r < -4)) fail("result code " + std::to_string(*r));
    if (r && *r == -2) fail("line busy on a free line");
    if (!link::host().lineFree) fail("line left taken");
    // A read-back that did not succeed leaves its outputs as a closed port does.
    if (r && *r != 0 && gOutputs != neutralOutputs)
        fail("method " + std::to_string(method) + " result " + std::to_string(*r) + " outputs " + gOutputs +
             " instead of " + neutralOutputs);
    link::host().port().close();
    return 0;
}
