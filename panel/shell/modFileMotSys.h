#pragma once
// The motion-system configuration file (".motsys"): the description, the
// connection, the board counts, the net list and one section per board with
// its type, category, name and its model's settings.
#include <QString>

class NetListController;
class PanelContext;
class ShellView;

// Writes the whole file at `path` (the current configuration file) in one
// atomic replacement; the previous file stays intact until then. False when
// it could not be written. Model errors reach the caller.
bool SaveMotionSystem(const QString& path, NetListController& list);

// Loads names and settings from `path` (already the current file) when it
// describes the net found; false, with a message on the message bar, when it
// is refused. Model errors reach the caller.
bool LoadMotionSystem(const QString& path, NetListController& list, ShellView* shell);

// The sections "MotionSystem" (empty description, RS485, the counts) and
// "NETList" rewritten after a scan.
bool WriteNetSections(const PanelContext& ctx, const QString& path, int totalBoards);

// "(DD/MM/YYYY hh:mm:ss)": what a save writes for the description "NOMACHINE".
QString MachineTimeDescription();
