/*
 * A dialog for the serial port (COM 1 to 16), the RS232 or RS485 mode, quick scan and the first
 * board address. Port-to-device mappings chosen here wait in pendingMaps_ and are written through
 * MapPortToDevice only on OK. Until then, PortReach and PortMapped are asked with the pending
 * value, so the list shows what OK would store. The setters do nothing while acceptsInput() is
 * false. OK emits ExitWithOK with the port number, mode 0 or 1, the first address and the
 * quick-scan state.
 */
#include "shell/frmConnectionSettings.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "shell/modConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QGroupBox* frame(QWidget* parent, const char* name) {
    auto* f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setMinimumWidth(360);
    return f;
}

// The port list's drop-down shows each "COM n" with the device it reaches
// (kept as the item's tool tip); the items' own texts stay "COM n".
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The tool tip is appended after four spaces only in the drop-down rows; the combo box's own
    // text stays "COM n".
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString reach = index.data(Qt::ToolTipRole).toString();
        if (!reach.isEmpty()) option->text += QStringLiteral("    ") + reach;
    }
};

// 'A' to 'z' in ASCII also spans the six signs between 'Z' and 'a', so the list holds 26 + 6 + 26
// = 58 entries.
constexpr char kFirstAddressChar = 'A';
constexpr char kLastAddressChar = 'z';

}  // namespace

frmConnectionSettings::frmConnectionSettings(QWidget* owner) : DialogPattern(owner), owner_(owner) {
    setObjectName(QStringLiteral("frmConnectionSettings"));
    setWindowTitle(QStringLiteral("Connection Settings"));
    auto* root = new QVBoxLayout(this);

    auto* frame1 = frame(this, "Frame1");
    auto* f1 = new QVBoxLayout(frame1);
    f1->addWidget(label(frame1, "Label1", QStringLiteral("Select the serial port:")));
    auto* portRow = new QHBoxLayout;
    auto* label2 = label(frame1, "Label2", QStringLiteral("Serial &Port:"));
    cmbCOMPort_ = new QComboBox(frame1);
    cmbCOMPort_->setObjectName(QStringLiteral("cmbCOMPort"));
    // Item index n-1 is port n, hence currentIndex() + 1 everywhere below.
    for (int n = 1; n <= 16; ++n) cmbCOMPort_->addItem(QStringLiteral("COM ") + QString::number(n));
    cmbCOMPort_->setItemDelegate(new PortItemDelegate(cmbCOMPort_));
    label2->setBuddy(cmbCOMPort_);
    portRow->addWidget(label2);
    portRow->addWidget(cmbCOMPort_);
    lblPortDevice_ = label(frame1, "lblPortDevice", QString());
    portRow->addWidget(lblPortDevice_, 1);
    f1->addLayout(portRow);
    // Any device found can become the selected port number.
    auto* mapRow = new QHBoxLayout;
    auto* label6 = label(frame1, "lblDevice", QStringLiteral("&Device found:"));
    cmbDevice_ = new QComboBox(frame1);
    cmbDevice_->setObjectName(QStringLiteral("cmbDevice"));
    // With no device found, a placeholder item with no data is added and the list is disabled;
    // mapSelectedPort also ignores empty data.
    const auto found = FoundDevices();
    for (const FoundDevice& d : found) cmbDevice_->addItem(d.label, d.path);
    if (found.empty()) cmbDevice_->addItem(QStringLiteral("(no serial devices found)"));
    cmbDevice_->setEnabled(!found.empty());
    label6->setBuddy(cmbDevice_);
    cmdMapPort_ = new QPushButton(QStringLiteral("&Use for this port"), frame1);
    cmdMapPort_->setObjectName(QStringLiteral("cmdMapPort"));
    cmdMapPort_->setAutoDefault(false);
    cmdMapPort_->setEnabled(cmbDevice_->isEnabled());
    connect(cmdMapPort_, &QPushButton::clicked, this, [this] { mapSelectedPort(); });
    cmdUnmapPort_ = new QPushButton(QStringLiteral("&Remove mapping"), frame1);
    cmdUnmapPort_->setObjectName(QStringLiteral("cmdUnmapPort"));
    cmdUnmapPort_->setAutoDefault(false);
    connect(cmdUnmapPort_, &QPushButton::clicked, this, [this] { unmapSelectedPort(); });
    mapRow->addWidget(label6);
    mapRow->addWidget(cmbDevice_, 1);
    mapRow->addWidget(cmdMapPort_);
    mapRow->addWidget(cmdUnmapPort_);
    f1->addLayout(mapRow);
    connect(cmbCOMPort_, &QComboBox::currentIndexChanged, this, [this] { showSelectedReach(); });
    root->addWidget(frame1);

    auto* frame2 = frame(this, "Frame2");
    auto* f2 = new QVBoxLayout(frame2);
    f2->addWidget(label(frame2, "Label3", QStringLiteral("Select the connection mode to use.")));
    auto* modeRow = new QHBoxLayout;
    const char* captions[2] = {"RS &232", "RS &485"};
    for (int i = 0; i < 2; ++i) {
        opt_[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame2);
        opt_[i]->setObjectName(QStringLiteral("optConnectionMode(%1)").arg(i));
        // Toggled, not clicked: a choice made by code shows the same way.
        connect(opt_[i], &QRadioButton::toggled, this, [this] { showOptionWeights(); });
        modeRow->addWidget(opt_[i]);
    }
    chkQuickScan_ = new QCheckBox(QStringLiteral("&Quick scan"), frame2);
    chkQuickScan_->setObjectName(QStringLiteral("chkQuickScan"));
    chkQuickScan_->setToolTip(
        QStringLiteral("RS485: each address is asked with the shortest wait the baud rate allows instead of "
                       "0.2 s, and the pause after an address that did not answer is skipped.\n"
                       "A board slow to answer may be missed."));
    modeRow->addWidget(chkQuickScan_);
    modeRow->addStretch();
    f2->addLayout(modeRow);
    root->addWidget(frame2);

    auto* frame3 = frame(this, "Frame3");
    auto* f3 = new QVBoxLayout(frame3);
    f3->addWidget(label(frame3, "Label4",
                        QStringLiteral("Select the address to assign to the first board of the net.")));
    auto* addressRow = new QHBoxLayout;
    auto* label5 = label(frame3, "Label5", QStringLiteral("First &Address:"));
    cmbFirstAddress_ = new QComboBox(frame3);
    cmbFirstAddress_->setObjectName(QStringLiteral("cmbFirstAddress"));
    for (char c = kFirstAddressChar; c <= kLastAddressChar; ++c) cmbFirstAddress_->addItem(QString(QLatin1Char(c)));
    label5->setBuddy(cmbFirstAddress_);
    // Addresses are case-sensitive: a typed letter selects exactly that one.
    cmbFirstAddress_->installEventFilter(this);
    cmbFirstAddress_->view()->installEventFilter(this);
    addressRow->addWidget(label5);
    addressRow->addWidget(cmbFirstAddress_, 1);
    f3->addLayout(addressRow);
    root->addWidget(frame3);

    addOKCancelButtons(root);

    // Load: port 1, RS232, first address "a".
    showReach();
    cmbCOMPort_->setCurrentIndex(0);
    showSelectedReach();
    opt_[0]->setChecked(true);
    cmbFirstAddress_->setCurrentIndex(cmbFirstAddress_->findText(QStringLiteral("a")));
}

void frmConnectionSettings::setCOMPort(int intNewCOMPort) {
    if (!acceptsInput()) return;
    // An out-of-range port falls back to COM 1, so 17 gives index 0 and 5 gives index 4.
    cmbCOMPort_->setCurrentIndex(intNewCOMPort >= 1 && intNewCOMPort <= 16 ? intNewCOMPort - 1 : 0);
}

void frmConnectionSettings::setConnectionMode(int intNewMode) {
    if (!acceptsInput()) return;
    // Any mode other than 1 selects RS232.
    opt_[intNewMode == 1 ? 1 : 0]->setChecked(true);
}

void frmConnectionSettings::setFirstAddress(const QString& strNewAddress) {
    if (!acceptsInput()) return;
    // Only the first character counts: "bX" selects "b", while "{" or empty text selects "a".
    const int index = strNewAddress.isEmpty() ? -1 : cmbFirstAddress_->findText(strNewAddress.left(1));
    cmbFirstAddress_->setCurrentIndex(index >= 0 ? index : cmbFirstAddress_->findText(QStringLiteral("a")));
}

void frmConnectionSettings::setQuickScan(bool quick) {
    if (!acceptsInput()) return;
    chkQuickScan_->setChecked(quick);
}

void frmConnectionSettings::showOptionWeights() {
    for (QRadioButton* o : opt_) {
        QFont f = o->font();
        f.setBold(o->isChecked());
        o->setFont(f);
    }
    // Only the RS485 scan probes: the chain's reset hands its addresses out.
    if (chkQuickScan_) chkQuickScan_->setEnabled(opt_[1]->isChecked());
}

// nullopt means no change was chosen for the port, while an empty string means removal was chosen;
// PortReach and PortMapped get the difference.
std::optional<QString> frmConnectionSettings::pending(int port) const {
    if (!pendingMaps_.contains(port)) return std::nullopt;
    return pendingMaps_.value(port);
}

void frmConnectionSettings::showReach() {
    for (int i = 0; i < cmbCOMPort_->count(); ++i)
        cmbCOMPort_->setItemData(i, PortReach(i + 1, pending(i + 1)), Qt::ToolTipRole);
    showSelectedReach();
}

void frmConnectionSettings::showSelectedReach() {
    lblPortDevice_->setText(cmbCOMPort_->currentData(Qt::ToolTipRole).toString());
    cmdUnmapPort_->setEnabled(PortMapped(cmbCOMPort_->currentIndex() + 1, pending(cmbCOMPort_->currentIndex() + 1)));
}

void frmConnectionSettings::mapSelectedPort() {
    const QString device = cmbDevice_->currentData().toString();
    if (device.isEmpty()) return;
    // A later choice for the same port replaces the earlier pending one.
    pendingMaps_[cmbCOMPort_->currentIndex() + 1] = device;
    showReach();
}

void frmConnectionSettings::unmapSelectedPort() {
    pendingMaps_[cmbCOMPort_->currentIndex() + 1] = QStringLiteral("");  // empty: removed on OK
    showReach();
}

void frmConnectionSettings::raiseExitWithOK() {
    // A failed mapping only warns; the other mappings and the emit below still go ahead.
    for (auto it = pendingMaps_.cbegin(); it != pendingMaps_.cend(); ++it) {
        if (const auto why = MapPortToDevice(it.key(), it.value()))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("The port mapping was not stored.\n") + *why);
    }
    // The mode is 0 when RS232 is checked, else 1.
    emit ExitWithOK(cmbCOMPort_->currentIndex() + 1, opt_[0]->isChecked() ? 0 : 1,
                    cmbFirstAddress_->currentText(), chkQuickScan_->isChecked());
}

void frmConnectionSettings::placeWindow() { CentreOnWindow(this, owner_); }

bool frmConnectionSettings::eventFilter(QObject* watched, QEvent* event) {
    const bool addressList = watched == cmbFirstAddress_ || watched == cmbFirstAddress_->view();
    if (addressList && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Any single printable non-space key is consumed even without a match, so the combo box's
        // own case-insensitive search cannot pick "A" for a typed "a".
        if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
            const int index = cmbFirstAddress_->findText(text);  // exact and case-sensitive
            if (index >= 0) {
                cmbFirstAddress_->setCurrentIndex(index);
                // The popup's current row is moved as well, so an open list highlights the same
                // address.
                cmbFirstAddress_->view()->setCurrentIndex(cmbFirstAddress_->model()->index(index, 0));
            }
            return true;
        }
    }
    return DialogPattern::eventFilter(watched, event);
}
