#pragma once
// The NET list: the boards found by the last initialization, the board the
// operator opens, their names, the net's description and the motion-system
// file they are saved to and loaded from.
#include <QString>

#include <vector>

#include "core/NetListView.h"

class PanelContext;
class ShellView;

class NetListController {
public:
    explicit NetListController(PanelContext& ctx) : ctx_(ctx) {}
    // The run whose net the list shows.
    PanelContext& context() const { return ctx_; }
    void bind(NetListView* view, ShellView* shell);

    const std::vector<NetListItem>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // The list rebuilt from `items` (in net order); counters are the caller's.
    void setItems(std::vector<NetListItem> items);
    void clear();

    // The list of the net just found, with the board counters; the RS485
    // fill also rewrites the current file's net sections.
    void FillNetListRS232();
    void FillNetListRS485();

    QString description() const { return description_; }
    void setDescription(const QString& text);
    // The current file as shown at the bottom: its name, and the full path
    // stored with it. "(none)" with an empty path.
    QString storedPath() const { return storedPath_; }
    void setFile(const QString& path);
    void clearFile(const QString& shownText = QString());
    void setBoardFoundCount(int count);

    NetViewMode viewMode() const { return viewMode_; }
    void setViewMode(NetViewMode mode);

    // Operator commands.
    void SelectItem(const QString& key);
    void ShowSelectedItem();
    void View();          // open the selected board and hide the window
    void Rename();
    void EditDescription();
    void Save();
    void Load();
    void OpenFolder();
    // A character typed in the list: opens the board with that address.
    void TypedKey(const QString& character);
    // A double click on an item.
    void DoubleClick();
    // Before the window is shown by the toolbar: the description and the board on screen.
    void PrepareShow();

    // The text input box results, as the box hands them over.
    static QString BoardNameFromInput(const QString& text);
    static QString DescriptionFromInput(const QString& text);

private:
    PanelContext& ctx_;
    NetListView* view_ = nullptr;
    ShellView* shell_ = nullptr;
    std::vector<NetListItem> items_;
    QString description_;
    QString storedPath_;
    NetViewMode viewMode_ = NetViewMode::Details;

    void addItem(const QString& address, const QString& typeWord, const QString& text);
    void showFound();
    int selected() const;
    QString initialFolder() const;
};
