#pragma once
// The NET list window: a caption-less tool window beside the main window
// listing the boards found, in details or large-icon view. It lays out,
// shows what its controller tells it and forwards the operator's gestures.
#include <QWidget>

#include "core/NetListView.h"

class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class NetListController;

class frmBoardNETList : public QWidget, public NetListView {
    Q_OBJECT
public:
    explicit frmBoardNETList(NetListController& controller, QWidget* mainWindow);

    // NetListView
    void showItems(const std::vector<NetListItem>& items) override;
    void showItemText(int index, const QString& text) override;
    int selectedIndex() const override;
    void selectIndex(int index) override;
    void showBoardFound(const QString& text) override;
    void showDescription(const QString& text) override;
    void showFileName(const QString& text) override;
    void showViewMode(NetViewMode mode) override;
    void hideWindow() override;
    void showWindow() override;
    std::optional<QString> askText(const QString& prompt, const QString& title, const QString& text) override;
    std::optional<QString> askSavePath(const QString& initialPath) override;
    std::optional<QString> askLoadPath(const QString& initialPath) override;
    void warn(const QString& message) override;
    void openFolder(const QString& folder) override;

    bool rolledUp() const { return rolledUp_; }
    // Its position is worth keeping once it was on screen.
    bool everShown() const { return everShown_; }
    // The keyboard focus to the list as it is shown (details or icons).
    void focusList();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar();
    void buildFileBar();
    void buildList();
    void buildBottomBar();
    void onKey(QKeyEvent* event, bool pressed);
    void toggleRollUp();
    QToolButton* pictureButton(QWidget* parent, const char* name, const char* icon, const QString& tip);
    int rowOfItem(int index) const;

    NetListController& controller_;
    QWidget* mainWindow_;
    QFrame* Picture2_ = nullptr;
    QLabel* lblBoardNetDescription_ = nullptr;
    QToolButton* cmdCloseOpen_ = nullptr;
    QComboBox* cboViewMode_ = nullptr;
    QStackedWidget* lvwNETList_ = nullptr;
    QTreeView* details_ = nullptr;
    QListView* icons_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* lblBoardFound_ = nullptr;
    QLabel* lblMotSysFileName_ = nullptr;
    bool rolledUp_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool everShown_ = false;
};
