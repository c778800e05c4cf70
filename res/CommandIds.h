/*
 * Gives each command a fixed number that menus, toolbar and handlers can share. The constants are
 * compile-time values, so they can serve as case labels, and apart from ToolLast no two are equal.
 * Some names mark the ends of an inclusive range, and the ids between them have no names of their
 * own, so check the ranges before taking a free number. The values go up to 59393, so a signed
 * 16-bit variable cannot hold them all: 57600 would turn into -7936.
 */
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
inline constexpr int PrintPreview = 57609;
// First and last are both included, giving 16 entries; the entry's index is the id minus the
// first, so 57620 is index 4. The range cannot grow upwards, because Delete takes 57632 right
// after it.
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
// Also 16 ids with both ends included, 590 to 605. Only 606 to 609 are left before the next
// command.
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
// An alias for the end of the tool range, so it must move when a tool is added after it. A switch
// cannot list both names as cases. Subtracting ToolSelect gives a tool's position: 632 - 630 = 2,
// the third tool.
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
// Inclusive end of the insert range. A range test has to start at ControllerHardware + 1, or the
// dialog command would count as an insert.
inline constexpr int InsertLast = 805;
inline constexpr int NextWindow = 810;

// The workspace trees' context menus.
inline constexpr int AddFolder = 920;
inline constexpr int AddNetwork = 921;
inline constexpr int AddSchemaFile = 922;
inline constexpr int AddHMIFile = 923;
inline constexpr int AddOPCServer = 924;
inline constexpr int ViewSchemaFiles = 926;
inline constexpr int ViewHMIFiles = 927;
inline constexpr int ViewOPCServerFiles = 928;
inline constexpr int ViewBroadcastSignals = 929;
inline constexpr int RemoveNetwork = 931;
inline constexpr int RenameNetwork = 932;
inline constexpr int NetworkProperties = 940;
inline constexpr int BroadcastSignalProperties = 941;
inline constexpr int AnalyseNetwork = 942;
inline constexpr int ReassignMasterRanking = 943;
// The folder commands are no fixed distance from the plain ones: 944 - 920 is 24, but 945 - 922 is
// 23.
inline constexpr int FolderAddFolder = 944;
inline constexpr int FolderAddSchemaFile = 945;
inline constexpr int FolderAddHMIFile = 946;
inline constexpr int FolderAddOPCServer = 947;
inline constexpr int RemoveFolder = 948;
inline constexpr int RenameFolder = 949;
inline constexpr int FolderProperties = 950;
inline constexpr int AssignNetwork = 951;
inline constexpr int RemoveSchemaNode = 952;
inline constexpr int OpenNodeFile = 953;
inline constexpr int ProcessNode = 954;
// The node commands have their own ids and cannot be turned into the main ones by one offset: 955
// - 642 is 313, while 956 - 644 is 312 because pausing has no node form.
inline constexpr int NodeStartSimulation = 955;
inline constexpr int NodeStopSimulation = 956;
inline constexpr int NodeControllerOptions = 957;
inline constexpr int NodeSchemaProperties = 958;
inline constexpr int NodeExportEnableImport = 961;
inline constexpr int NodeExportDisableImport = 962;
inline constexpr int ConfigureOPCServer = 980;
inline constexpr int ProcessOPCServer = 981;
inline constexpr int ProgramOPCServer = 982;
inline constexpr int CreateOPCServerFile = 983;
inline constexpr int RenameOPCServer = 984;
inline constexpr int DeleteOPCServer = 985;

// These ids lie below the tree commands although they are declared after them, so a range test
// from AddFolder to DeleteOPCServer leaves them out.
inline constexpr int MonitorDisable = 900;
inline constexpr int MonitorEnable = 901;
inline constexpr int MonitorSave = 902;
inline constexpr int MonitorClear = 903;
} // namespace cmd
