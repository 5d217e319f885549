#pragma once
// The NET list window as its controller sees it.
#include <QString>

#include <optional>
#include <vector>

// One board of the list: keyed by its address; its icon is the type word in
// lower case; its text is the board's name.
struct NetListItem {
    QString key;
    QString typeWord;
    QString category;
    QString text;
};

enum class NetViewMode { Details, LargeIcons };

class NetListView {
public:
    virtual ~NetListView() = default;

    virtual void showItems(const std::vector<NetListItem>& items) = 0;
    virtual void showItemText(int index, const QString& text) = 0;
    // -1 when no item is selected.
    virtual int selectedIndex() const = 0;
    virtual void selectIndex(int index) = 0;
    virtual void showBoardFound(const QString& text) = 0;
    virtual void showDescription(const QString& text) = 0;
    virtual void showFileName(const QString& text) = 0;
    virtual void showViewMode(NetViewMode mode) = 0;
    virtual void hideWindow() = 0;
    virtual void showWindow() = 0;

    // The input box; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& title, const QString& text) = 0;
    // The file dialogs, starting in `initialPath`; nullopt when cancelled.
    virtual std::optional<QString> askSavePath(const QString& initialPath) = 0;
    virtual std::optional<QString> askLoadPath(const QString& initialPath) = 0;
    // A warning box with the program title as caption.
    virtual void warn(const QString& message) = 0;
    virtual void openFolder(const QString& folder) = 0;
};
