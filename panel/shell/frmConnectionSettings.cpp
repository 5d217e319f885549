#include "shell/frmConnectionSettings.h"

#include <QAbstractItemView>
#include <QKeyEvent>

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
    for (int n = 1; n <= 16; ++n) cmbCOMPort_->addItem(QStringLiteral("COM ") + QString::number(n));
    label2->setBuddy(cmbCOMPort_);
    portRow->addWidget(label2);
    portRow->addWidget(cmbCOMPort_, 1);
    f1->addLayout(portRow);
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
    cmbCOMPort_->setCurrentIndex(0);
    opt_[0]->setChecked(true);
    cmbFirstAddress_->setCurrentIndex(cmbFirstAddress_->findText(QStringLiteral("a")));
}

void frmConnectionSettings::setCOMPort(int intNewCOMPort) {
    if (!acceptsInput()) return;
    cmbCOMPort_->setCurrentIndex(intNewCOMPort >= 1 && intNewCOMPort <= 16 ? intNewCOMPort - 1 : 0);
}

void frmConnectionSettings::setConnectionMode(int intNewMode) {
    if (!acceptsInput()) return;
    opt_[intNewMode == 1 ? 1 : 0]->setChecked(true);
}

void frmConnectionSettings::setFirstAddress(const QString& strNewAddress) {
    if (!acceptsInput()) return;
    const int index = strNewAddress.isEmpty() ? -1 : cmbFirstAddress_->findText(strNewAddress.left(1));
    cmbFirstAddress_->setCurrentIndex(index >= 0 ? index : cmbFirstAddress_->findText(QStringLiteral("a")));
}

void frmConnectionSettings::showOptionWeights() {
    for (QRadioButton* o : opt_) {
        QFont f = o->font();
        f.setBold(o->isChecked());
        o->setFont(f);
    }
}

void frmConnectionSettings::raiseExitWithOK() {
    emit ExitWithOK(cmbCOMPort_->currentIndex() + 1, opt_[0]->isChecked() ? 0 : 1,
                    cmbFirstAddress_->currentText());
}

void frmConnectionSettings::placeWindow() { CentreOnWindow(this, owner_); }

bool frmConnectionSettings::eventFilter(QObject* watched, QEvent* event) {
    const bool addressList = watched == cmbFirstAddress_ || watched == cmbFirstAddress_->view();
    if (addressList && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
            const int index = cmbFirstAddress_->findText(text);  // exact and case-sensitive
            if (index >= 0) {
                cmbFirstAddress_->setCurrentIndex(index);
                cmbFirstAddress_->view()->setCurrentIndex(cmbFirstAddress_->model()->index(index, 0));
            }
            return true;
        }
    }
    return DialogPattern::eventFilter(watched, event);
}
