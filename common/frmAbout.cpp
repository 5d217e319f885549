/*
 * Builds the modal About dialog from an AboutInfo: an icon beside caption/value rows, an optional
 * library line, an optional settings-file line and an OK button. It centres itself on first show
 * and closes when Esc is released. RegisterLibraryAbout installs it as the library's About
 * handler, filled by LibraryAboutInfo.
 */
#include "common/frmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "common/TipsTricks.h"
#include "kinvora/Kinvora.h"

namespace {

// The object name lets the label be found by name later, for example with findChild.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

}  // namespace

frmAbout::frmAbout(const AboutInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    auto* picture = makeLabel(this, QStringLiteral("imgProduct"), QString());
    picture->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The icon spans rows 0 to 6: the six info rows plus the library row.
    grid->addWidget(picture, 0, 0, 7, 1);

    const struct {
        const char* caption;
        const char* captionName;
        const char* valueName;
        QString value;
    } rows[] = {
        {"Product Name:", "lblProductNameCaption", "lblProductName", info.productName},
        {"Version:", "lblVersionCaption", "lblVersion", info.version},
        {"Copyright:", "lblCopyrightCaption", "lblCopyright", info.legalNotice},
        {"Company Name:", "lblCompanyNameCaption", "lblCompanyName", info.companyName},
        {"Contacts:", "lblContactsCaption", "lblContacts",
         QString::fromLatin1(kAboutWebAddress) + QLatin1Char('\n') + QString::fromLatin1(kAboutSupportAddress)},
        {"Last Update:", "lblLastUpdateCaption", "lblLastUpdate", info.comments},
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* caption = makeLabel(this, QString::fromLatin1(r.captionName), QString::fromLatin1(r.caption));
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(caption, row, 1);
        // Only the first value, the product name, is bold.
        auto* value = makeLabel(this, QString::fromLatin1(r.valueName), r.value, row == 0);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 2);
        ++row;
    }
    auto* library = makeLabel(this, QStringLiteral("lblLibrary"), info.libraryText);
    // The library label always takes its grid row, even when hidden, so the rows below keep the
    // same indices.
    library->setVisible(!info.libraryText.isEmpty());
    library->setFrameShape(QFrame::StyledPanel);
    library->setMargin(4);
    grid->addWidget(library, row++, 1, 1, 2);
    // Unlike the library line, the settings line is not created at all when empty.
    if (!info.settingsFile.isEmpty()) {
        auto* settings = makeLabel(this, QStringLiteral("lblSettingsFile"),
                                   QStringLiteral("Settings: ") + info.settingsFile);
        settings->setTextInteractionFlags(Qt::TextSelectableByMouse);
        settings->setWordWrap(true);
        grid->addWidget(settings, row++, 1, 1, 2);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setMinimumWidth(90);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, row, 2, Qt::AlignRight);
    // The dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show centres the window; later shows keep wherever the user moved it.
    if (!placed_) {
        placed_ = true;
        PlaceWindowPercent(this, 50, 50);
    }
}

// Esc closes the window when it is released, as the window sees keys first.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    // The press is swallowed so QDialog's own Esc handling does not close the dialog on press.
    if (event->key() == Qt::Key_Escape) { event->accept(); return; }
    QDialog::keyPressEvent(event);
}

void frmAbout::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat releases are ignored, and Esc closes with accept, not reject.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) { accept(); return; }
    QDialog::keyReleaseEvent(event);
}

// libraryText and settingsFile stay empty, so the library's window shows neither line.
AboutInfo LibraryAboutInfo(const kinvora::Kinvora& lib) {
    AboutInfo info;
    info.productName = QString::fromStdString(lib.Info_GetLibName());
    info.version = QString::fromStdString(lib.Info_GetVersion());
    info.legalNotice = QString::fromLatin1(kAboutLegalNotice);
    info.companyName = QString::fromLatin1(kAboutCompanyName);
    info.comments = QString::fromStdString(lib.Info_GetUpdateDate());
    return info;
}

void RegisterLibraryAbout(const kinvora::Kinvora& lib) {
    kinvora::setAboutHandler([&lib] {
        // The dialog lives on the stack for the call and is parented to the active window, if any;
        // exec blocks until it closes.
        frmAbout about(LibraryAboutInfo(lib), QApplication::activeWindow());
        about.exec();
    });
}
