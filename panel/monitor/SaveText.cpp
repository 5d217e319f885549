/*
 * Helpers for saving text: a save dialog, an atomic write and a warning.
 */
#include "monitor/SaveText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

#include "core/AppInfo.h"

bool WriteTextFile(const QString& path, const QString& text) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    // The target is replaced only when commit succeeds; a failed write makes commit report false.
    return f.commit();
}

QString AskSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                    const QString& dialogName) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(dialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added when the chosen name has none.
    dialog.setDefaultSuffix(suffix);
    // Cancel or no selection gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void WarnNotWritten(QWidget* parent, const QString& path) {
    QMessageBox::warning(parent, QString::fromLatin1(kProgramTitle),
                         QStringLiteral("The file <") + path + QStringLiteral("> could not be written."));
}
