/*
 * Gives command numbers names that can be used directly as wx ids. All of them are fixed at
 * compile time, so they can serve as case labels or as the bounds of an event range. Stock wx ids,
 * small numbers used as they stand and high numbers passed through FrameworkId share one id space,
 * so a new number must not meet an existing one. Names ending in First and Last mark the two ends
 * of an unbroken run, both included.
 */
#pragma once

#include <wx/defs.h>

// The system's command ids. Framework commands map to wx's stock ids; every other command
// keeps its own number as its wx id, except numbers above 32767, which wx cannot take: those
// drop their top bit (57616 becomes 24848).
namespace cmd {
// Keeps the low 15 bits: a number below 32768 comes back unchanged, one from 32768 to 65535 loses
// 32768. Two numbers that differ only in that bit would share an id: 26624 and 59392 both give
// 26624.
constexpr int FrameworkId(int systemId)
{
    return systemId & 0x7FFF;
}

constexpr int New = wxID_NEW;       // 57600
constexpr int Open = wxID_OPEN;     // 57601
constexpr int Close = wxID_CLOSE;   // 57602
constexpr int Save = wxID_SAVE;     // 57603
constexpr int SaveAs = wxID_SAVEAS; // 57604
constexpr int PrintSetup = wxID_PRINT_SETUP;
constexpr int Print = wxID_PRINT;
constexpr int PrintPreview = wxID_PREVIEW;
constexpr int Delete = wxID_DELETE;
constexpr int Copy = wxID_COPY;
constexpr int Cut = wxID_CUT;
constexpr int Paste = wxID_PASTE;
constexpr int SelectAll = wxID_SELECTALL;
constexpr int About = wxID_ABOUT;
constexpr int Exit = wxID_EXIT;
constexpr int HelpTopics = wxID_HELP_CONTENTS;

// The run becomes 24848 to 24863, sixteen ids. Both ends lose the same bit, so the order and the
// distance from the first id survive.
constexpr int RecentFileFirst = FrameworkId(57616);
constexpr int RecentFileLast = FrameworkId(57631);
constexpr int ViewToolbar = FrameworkId(59392);
constexpr int ViewStatusBar = FrameworkId(59393);
// Sixteen ids again, 590 to 605, low enough to need no masking.
constexpr int RecentWorkspaceFirst = 590;
constexpr int RecentWorkspaceLast = 605;

constexpr int Preferences = 580;
constexpr int NewWorkspace = 581;
constexpr int OpenWorkspace = 582;
constexpr int CloseWorkspace = 583;
constexpr int SaveWorkspace = 584;
constexpr int CopyWorkspace = 585;
constexpr int PrintOperatorProperties = 586;
constexpr int PreviewOperatorProperties = 587;

constexpr int RemoveDisconnectedSignals = 610;
constexpr int PerpendicularMode = 611;
constexpr int OrthogonalMode = 612;
constexpr int Grid = 620;
constexpr int SignalHotSpots = 621;
constexpr int OperatorHotSpots = 622;
constexpr int MessageBar = 623;
constexpr int WorkspaceBar = 625;
constexpr int NetworkMonitorBar = 626;
constexpr int FrontPanel = 627;
constexpr int RearPanel = 628;
constexpr int ToolSelect = 630;
constexpr int ToolLast = 635;
constexpr int Process = 640;
constexpr int ProcessAll = 641;
constexpr int StartSimulation = 642;
constexpr int PauseSimulation = 643;
constexpr int StopSimulation = 644;
constexpr int ControllerOptions = 645;
constexpr int SchemaProperties = 646;
constexpr int PasswordLock = 647;
constexpr int AutoCalibration = 650;
constexpr int ManualCalibration = 651;
constexpr int ImportSchema = 654;
constexpr int EraseSchema = 655;
constexpr int DownloadCode = 656;
constexpr int QueryVersion = 659;
constexpr int QuerySerial = 662;
constexpr int RestartDevice = 664;
constexpr int ExportEnableImport = 673;
constexpr int ExportDisableImport = 674;
constexpr int TestIrda = 679;
constexpr int ControllerHardware = 700;
constexpr int InsertLast = 805;
constexpr int NextWindow = 810;

constexpr int MonitorDisable = 900;
constexpr int MonitorEnable = 901;
constexpr int MonitorSave = 902;
constexpr int MonitorClear = 903;

constexpr int AutoSaveTimer = 4;
constexpr int LinkTimer = 1;

constexpr int SchemaTemplate = 111;
constexpr int HmiTemplate = 112;
} // namespace cmd
