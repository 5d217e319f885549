#pragma once
// The board switch: the step that runs when the NET list has asked for
// another board. It saves the outgoing board's model and loads, sends and
// shows the incoming one.
#include <functional>

class PageHost;
class PanelContext;

// `showFirstInnerTab` puts an I/O page (mode 3 RUNA, 4 DOMA) on its first inner tab.
void SwitchSelectedBoard(PanelContext& ctx, PageHost& host, const std::function<void(int mode)>& showFirstInnerTab = {});
