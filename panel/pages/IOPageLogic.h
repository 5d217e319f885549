#pragma once
// What an I/O page does, apart from laying out its controls: its channel
// table with the copies to and from a board's output objects, the channel
// editor's choice, the board actions its controls queue, and the refresh of
// the board on screen. It works on the page through the model's view.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/COutChannel.h"
#include "models/IOBoardView.h"

class PanelContext;
namespace kinvora {
class Error;
}

// The board actions of the I/O pages; each page gives them its own codes.
enum class IOAction { OutputMask, SingleChannel, EncoderPosition, ClearDisplay, Backlight, Buzzer };

struct IOActionCode {
    int16_t code;
    IOAction action;
};

// One I/O board kind as its page sees it.
struct IOPageLayout {
    const char* kind;        // "RUNA", "DOMA": the board type and the control names' infix
    int channels;            // inputs, outputs and channel-table entries
    int lcdLines, lcdColumns;
    bool encoderBacklightBuzzer;
    // The display refresh lets window events run after each line it writes.
    bool yieldPerDisplayLine;
    std::vector<IOActionCode> actions;
};

const IOPageLayout& RUNALayout();
const IOPageLayout& DOMALayout();

class IOPageLogic {
public:
    // The page works on the board on screen of the run of `ctx`.
    IOPageLogic(PanelContext& ctx, const IOPageLayout& layout);

    const IOPageLayout& layout() const { return layout_; }
    PanelContext& context() const { return ctx_; }
    // The address of the board on screen, blanks removed.
    QString shownAddress() const;
    void bindView(IOBoardView* view) { view_ = view; }
    IOBoardView* view() const { return view_; }

    // The action code of the page for `action`; 0 when the page has none.
    int16_t codeOf(IOAction action) const;
    // Queues the page's board action for the main loop.
    void post(IOAction action);

    // The channel table: one entry per output, zeroed at start, never cleared.
    std::vector<OutChannelSettings>& channels() { return channels_; }
    const std::vector<OutChannelSettings>& channels() const { return channels_; }
    // Copies between entry `channel` and a board's output object; nothing for
    // a channel outside the table or a null object.
    void OutChannelToChannel(const COutChannel* outChannel, int channel);
    void ChannelToOutChannel(int channel, COutChannel* outChannel);

    // The numeric fields are set up: choosing a channel fills them from then on.
    void setFieldsReady(bool ready) { fieldsReady_ = ready; }
    // The reaction to the choice of channel `index` in the channel list.
    void ChooseChannel(int index);

    // The board action queued under `code`; a code of another page, or a
    // board on screen that is not of this kind, does nothing.
    void Exec(int16_t code);
    void SendChannelAction();
    // Reads the board on screen into the page and writes the page's LCD text
    // to the board's display.
    void Poll();

    // Runs after each display line the refresh writes when the layout yields
    // per line, before the window events; tests look in here.
    std::function<void(int line)> afterDisplayLine;

private:
    // The address of the board on screen when it is of this kind.
    std::optional<std::string> boardAddress() const;
    void report(const kinvora::Error& e);
    void execute(IOAction action, const std::string& address);
    void refreshDisplay(const std::string& address);
    int16_t litMask(IOBoardView::Led led) const;
    void showMask(IOBoardView::Led led, int16_t mask);

    PanelContext& ctx_;
    IOPageLayout layout_;
    IOBoardView* view_ = nullptr;
    std::vector<OutChannelSettings> channels_;
    bool fieldsReady_ = false;
};
