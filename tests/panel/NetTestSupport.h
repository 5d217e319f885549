#pragma once
// A panel on a simulated net: the main window with its pages, the
// connection dialog answered, and "Initialize" run through the main loop.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>

#include "ShellTestSupport.h"
#include "pages/BoardPages.h"
#include "shell/frmBoardNETList.h"
#include "shell/frmConnectionSettings.h"
#include "shell/frmMain.h"
#include "shell/modNetList.h"
#include "shell/modProcess.h"

namespace nettest {

// Answers the next connection dialog with port 1, the mode, the first
// address and, for RS485, the quick scan's box.
inline void answerConnection(int mode, const QString& first, bool quick = false) {
    shelltest::onModal<frmConnectionSettings>([mode, first, quick](frmConnectionSettings* d) {
        using shelltest::child;
        child<QComboBox>(d, "cmbCOMPort")->setCurrentIndex(0);
        child<QRadioButton>(d, QString("optConnectionMode(%1)").arg(mode))->setChecked(true);
        child<QCheckBox>(d, "chkQuickScan")->setChecked(quick);
        auto* box = child<QComboBox>(d, "cmbFirstAddress");
        box->setCurrentIndex(box->findText(first));
        child<QPushButton>(d, "cmdOK")->click();
    });
}

// Answers the next file dialog with `path` typed as its file name (or Cancel
// when empty); replacing an existing file is confirmed.
inline void answerFileDialog(const QString& path) {
    shelltest::onModal<QFileDialog>([path](QFileDialog* d) {
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        // A file the dialog selected by itself would win over the typed name.
        for (auto* view : d->findChildren<QAbstractItemView*>()) view->clearSelection();
        shelltest::child<QLineEdit>(d, "fileNameEdit")->setText(path);
        if (d->acceptMode() == QFileDialog::AcceptSave && QFileInfo::exists(path))
            shelltest::onModal<QMessageBox>([](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); });
        QMetaObject::invokeMethod(d, "accept");
    });
}

// Takes the desktop's "open this folder" requests instead of a file browser.
class FolderRequests : public QObject {
    Q_OBJECT
public:
    FolderRequests() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~FolderRequests() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

class Panel {
public:
    Panel() {
        main_ = std::make_unique<frmMain>(ctx());
        pages_ = std::make_unique<BoardPages>(ctx(), *main_);
        main_->show();
    }
    ~Panel() {
        pages_.reset();
        main_.reset();
        if (ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(false);
    }
    frmMain& main() { return *main_; }
    NetListController& list() { return main_->netList(); }
    BoardPages& pages() { return *pages_; }
    FolderRequests folders;
    frmBoardNETList& netList() { return *main_->netListWindow(); }

    // "Initialize" as the operator starts it, served by one step of the loop.
    void initialize(int mode, const QString& first = "A", bool quick = false) {
        answerConnection(mode, first, quick);
        main_->toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), main_.get());
    }
    // Opens the board with this address from the list, and runs the switch.
    void open(const QString& address) {
        main_->netList().SelectItem(address);
        main_->netList().View();
        ProcessStep(ctx(), main_.get());
    }
    QStringList keys() const {
        QStringList k;
        for (const NetListItem& i : main_->netList().items()) k << i.key;
        return k;
    }

private:
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<BoardPages> pages_;
};

}  // namespace nettest
