#pragma once

// The system's command numbers, as the menus, accelerators, toolbar and the edit controller name
// them. The window side maps them to its toolkit's ids (framework commands take stock ids).
namespace cmd {
inline constexpr int New = 57600;
inline constexpr int Open = 57601;
inline constexpr int Close = 57602;
inline constexpr int Save = 57603;
inline constexpr int SaveAs = 57604;
inline constexpr int PrintSetup = 57606;
inline constexpr int Print = 57607;
inline constexpr int PrintDirect = 57608;
inline constexpr int PrintPreview = 57609;
inline constexpr int SendMail = 57612;
inline constexpr int RecentFileFirst = 57616;
inline constexpr int RecentFileLast = 57631;
inline constexpr int Delete = 57632;
inline constexpr int Copy = 57634;
inline constexpr int Cut = 57635;
inline constexpr int Paste = 57637;
inline constexpr int SelectAll = 57642;
inline constexpr int About = 57664;
inline constexpr int Exit = 57665;
inline constexpr int HelpTopics = 57667;
inline constexpr int ViewToolbar = 59392;
inline constexpr int ViewStatusBar = 59393;

inline constexpr int Preferences = 580;
inline constexpr int NewWorkspace = 581;
inline constexpr int OpenWorkspace = 582;
inline constexpr int CloseWorkspace = 583;
inline constexpr int SaveWorkspace = 584;
inline constexpr int CopyWorkspace = 585;
inline constexpr int PrintOperatorProperties = 586;
inline constexpr int PreviewOperatorProperties = 587;
inline constexpr int RecentWorkspaceFirst = 590;
inline constexpr int RecentWorkspaceLast = 605;

inline constexpr int RemoveDisconnectedSignals = 610;
inline constexpr int PerpendicularMode = 611;
inline constexpr int OrthogonalMode = 612;
inline constexpr int Grid = 620;
inline constexpr int SignalHotSpots = 621;
inline constexpr int OperatorHotSpots = 622;
inline constexpr int MessageBar = 623;
inline constexpr int WorkspaceBar = 625;
inline constexpr int NetworkMonitorBar = 626;
inline constexpr int FrontPanel = 627;
inline constexpr int RearPanel = 628;
// The editing tools, in the order of the edit controller's tool numbers.
inline constexpr int ToolSelect = 630;
inline constexpr int ToolNewSignal = 631;
inline constexpr int ToolConnection = 632;
inline constexpr int ToolSegmentZap = 633;
inline constexpr int ToolPinRotate = 634;
inline constexpr int ToolTextBlock = 635;
inline constexpr int ToolLast = ToolTextBlock;
inline constexpr int Process = 640;
inline constexpr int ProcessAll = 641;
inline constexpr int StartSimulation = 642;
inline constexpr int PauseSimulation = 643;
inline constexpr int StopSimulation = 644;
inline constexpr int ControllerOptions = 645;
inline constexpr int SchemaProperties = 646;
inline constexpr int PasswordLock = 647;
inline constexpr int AutoCalibration = 650;
inline constexpr int ManualCalibration = 651;
inline constexpr int ImportSchema = 654;
inline constexpr int EraseSchema = 655;
inline constexpr int DownloadCode = 656;
inline constexpr int QueryVersion = 659;
inline constexpr int QuerySerial = 662;
inline constexpr int RestartDevice = 664;
inline constexpr int ExportEnableImport = 673;
inline constexpr int ExportDisableImport = 674;
inline constexpr int TestIrda = 679;
// The insert commands: 700 opens the hardware selection dialog, 701 to 805 insert one operator.
inline constexpr int ControllerHardware = 700;
inline constexpr int InsertLast = 805;
inline constexpr int NextWindow = 810;

inline constexpr int MonitorDisable = 900;
inline constexpr int MonitorEnable = 901;
inline constexpr int MonitorSave = 902;
inline constexpr int MonitorClear = 903;
} // namespace cmd
