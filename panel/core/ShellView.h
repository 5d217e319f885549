#pragma once
// The main window as the initialization and the NET list see it: its
// enabled state, the board header and pages, the toolbar, the caption and
// the progress window that stays on top while the panel is busy.
#include <QString>

enum class ToolbarAction { Initialize, StopAll, NetList, MiniTerminal, Monitor, About, Exit };

class ShellView {
public:
    virtual ~ShellView() = default;

    virtual void setMainEnabled(bool enabled) = 0;
    // Enabled, focused and in front.
    virtual void activateMain() = 0;
    // The program title and version, " - " and the net's description.
    virtual void setNetCaption(const QString& description) = 0;
    // The three header labels (each text as shown, leading blank included).
    virtual void setBoardHeader(const QString& address, const QString& category, const QString& name) = 0;
    // The address the board header shows, blanks removed.
    virtual QString boardHeaderAddress() const = 0;
    // Every board page hidden but page 0, which is shown and current.
    virtual void showNoBoardPage() = 0;
    virtual void setToolbarEnabled(ToolbarAction action, bool enabled) = 0;
    virtual void hideNetList() = 0;

    // The progress window: created and shown on first use.
    struct Progress {
        QString message;
        bool cancelVisible = false;
        bool barVisible = false;
        bool centred = false;
    };
    virtual void showProgress(const Progress& progress) = 0;
    virtual void setProgressMessage(const QString& message) = 0;
    virtual void setProgressValue(float value) = 0;
    virtual void closeProgress() = 0;
};
