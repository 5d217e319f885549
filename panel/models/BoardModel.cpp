/*
 * Reads and writes the settings table in the board's own file section; writing is skipped when
 * there is no current file.
 */
#include "models/BoardModel.h"

void BoardModel::FileINI_to_Properties() { models::readSettings(table_, ctx_.sMotSysFile, fileSection()); }

void BoardModel::Properties_to_FileINI() {
    const QString file = ctx_.sMotSysFile;
    if (file.isEmpty()) return;
    models::writeSettings(table_, file, fileSection());
}
