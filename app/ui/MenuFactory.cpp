/*
 * Builds the menu bars of the program and answers which command ids count as available. The two
 * public builders assemble a fresh bar from the helpers in the unnamed namespace; a flag tells a
 * helper whether a document is open or whether it is an HMI one, and that decides entries and
 * labels. Recent-list submenus put themselves in a shared set while they live, which lets
 * CRecentListMenu::ForEach reach them across several bars. The availability check keeps no state
 * and is separate from the building, so a command added to a menu also needs an entry there to be
 * reported as available.
 */
#include "app/ui/MenuFactory.h"

#include "platform/ui/WxCommandIds.h"

namespace detail {
// The set belongs to the function, so it is constructed at the first call and does not depend on
// the initialisation order of other files. It holds plain pointers and owns none of the menus.
// Being ordered by pointer, it gives ForEach no creation order to rely on. ForEach walks this very
// set, so its callback must not destroy the menu it is handed: the destructor would erase the
// element the loop stands on.
std::set<CRecentListMenu*>& LiveRecentMenus()
{
    static std::set<CRecentListMenu*> menus;
    return menus;
}
} // namespace detail

// Registers the menu as soon as it exists, before it has been attached to a parent. ForEach can
// therefore meet a menu that is not yet on any bar. No entries are added here, so the submenu
// starts empty.
CRecentListMenu::CRecentListMenu(RecentListKind kind) : m_kind(kind)
{
    detail::LiveRecentMenus().insert(this);
}

// wxWidgets deletes a submenu together with the menu that owns it, so dropping a whole bar ends up
// here for its recent lists. Without the erase, the next ForEach would follow a dangling pointer.
CRecentListMenu::~CRecentListMenu()
{
    detail::LiveRecentMenus().erase(this);
}

namespace {

// Fills a menu the caller has created and still has to append to a bar. The hmi flag is read only
// inside the document branch, so its value makes no difference when document is false. In the
// labels, an ampersand marks the mnemonic letter and the text after a tab becomes the keyboard
// accelerator.
void AddFileItems(wxMenu* file, bool document, bool hmi)
{
    file->Append(WxId(cmd::New), "&New Document\tCtrl+N");
    file->Append(WxId(cmd::Open), "&Open Document...\tCtrl+O");
    if (document) {
        // The flag changes the wording and not the id, so a handler bound to one of these commands
        // serves schemas and HMI documents alike.
        file->Append(WxId(cmd::Close), hmi ? "&Close HMI File" : "&Close Schema File");
        file->Append(WxId(cmd::Save), hmi ? "&Save HIM File\tCtrl+S" : "&Save Schema File\tCtrl+S");
        file->Append(WxId(cmd::SaveAs), hmi ? "Save HMI File &As..." : "Save Schema File &As...");
    }
    file->AppendSeparator();
    file->Append(WxId(cmd::NewWorkspace), "New &Workspace");
    file->Append(WxId(cmd::OpenWorkspace), "Open Wor&kspace...");
    file->Append(WxId(cmd::CloseWorkspace), "C&lose Workspace");
    file->Append(WxId(cmd::SaveWorkspace), "Sa&ve Workspace");
    file->Append(WxId(cmd::CopyWorkspace), "Copy Workspace as...");
    file->AppendSeparator();
    // The block brings its separator in the middle and none at its end. Without a document, Print
    // Setup follows the separator above directly; with one, it follows Send in the same group.
    // Either way no two separators meet.
    if (document) {
        file->Append(WxId(cmd::Print), "&Print...\tCtrl+P");
        file->Append(WxId(cmd::PrintPreview), "Print Pre&view");
        file->Append(WxId(cmd::PrintOperatorProperties), "Print Operator Properties...");
        file->Append(WxId(cmd::PreviewOperatorProperties), "Print Preview (Operator Properties)");
        file->AppendSeparator();
        file->Append(WxId(cmd::SendMail), "Sen&d...");
    }
    file->Append(WxId(cmd::PrintSetup), "P&rint Setup...");
    file->AppendSeparator();
    file->Append(WxId(cmd::Preferences), "&Preferences");
    file->AppendSeparator();
    // Each call creates its own pair of submenus, so two bars alive at once mean four registered
    // menus. The parent menu takes ownership of them, which is why the pointers are not kept.
    file->AppendSubMenu(new CRecentListMenu(RecentListKind::Files), "Recent File");
    file->AppendSubMenu(new CRecentListMenu(RecentListKind::Workspaces), "Recent Workspace");
    file->AppendSeparator();
    file->Append(WxId(cmd::Exit), "E&xit");
}

// The first five entries are common to every bar. The check items get no state here and start
// unchecked, so the marks have to be set from outside to match what is visible.
wxMenu* ViewMenu(bool document)
{
    auto* view = new wxMenu;
    view->AppendCheckItem(WxId(cmd::ViewToolbar), "&Toolbar");
    view->AppendCheckItem(WxId(cmd::ViewStatusBar), "&Status Bar");
    view->AppendCheckItem(WxId(cmd::WorkspaceBar), "&Workspace");
    view->AppendCheckItem(WxId(cmd::MessageBar), "&Message Window");
    view->AppendCheckItem(WxId(cmd::NetworkMonitorBar), "&Network Monitor");
    if (document) {
        // The separator leads the document group instead of closing the common one, so the short
        // form of the menu does not end in a separator.
        view->AppendSeparator();
        view->AppendCheckItem(WxId(cmd::Grid), "&Grid");
        view->AppendCheckItem(WxId(cmd::SignalHotSpots), "&Signal 'hot spots'");
        view->AppendCheckItem(WxId(cmd::OperatorHotSpots), "&Operator 'hot spots'");
        view->AppendSeparator();
        view->AppendCheckItem(WxId(cmd::PerpendicularMode), "Perpendicular Signal Mode");
        view->AppendCheckItem(WxId(cmd::OrthogonalMode), "Orthogonal Mode");
        view->AppendSeparator();
        view->Append(WxId(cmd::FrontPanel), "&Front Panel Window");
        view->Append(WxId(cmd::RearPanel), "&Rear Panel Window");
    }
    return view;
}

// The export entries appear only on the schema bar: the bar without a document passes false, and
// the document bar passes the negated HMI flag. Without them the menu starts at Import Schema.
wxMenu* ControllerMenu(bool withExport)
{
    auto* controller = new wxMenu;
    if (withExport) {
        controller->Append(WxId(cmd::ExportEnableImport), "Export Schema (enable import)");
        controller->Append(WxId(cmd::ExportDisableImport), "Export Schema (disable import)");
    }
    controller->Append(WxId(cmd::ImportSchema), "&Import Schema");
    controller->Append(WxId(cmd::EraseSchema), "&Erase Schema");
    controller->AppendSeparator();
    controller->Append(WxId(cmd::DownloadCode), "&Download Execution Code");
    controller->Append(WxId(cmd::QueryVersion), "Query Execution Code &Version");
    controller->Append(WxId(cmd::QuerySerial), "Query Serial &Number");
    controller->Append(WxId(cmd::RestartDevice), "&Re-Start Device");
    controller->Append(WxId(cmd::TestIrda), "Test &IRDA Alignment");
    controller->AppendSeparator();
    controller->Append(WxId(cmd::AutoCalibration), "&Automatic Calibration");
    controller->Append(WxId(cmd::ManualCalibration), "&Manual Calibration");
    return controller;
}

wxMenu* WindowMenu()
{
    auto* window = new wxMenu;
    window->Append(WxId(cmd::NextWindow), "Ne&xt");
    return window;
}

wxMenu* HelpMenu()
{
    auto* help = new wxMenu;
    help->Append(WxId(cmd::HelpTopics), "&Help Topics");
    help->AppendSeparator();
    help->Append(WxId(cmd::About), "&About Quillstone...");
    return help;
}

// One row of an insert menu. The default for the prompt lets a row be written with two values, as
// in {720, "Bias"}, which then has an empty status-bar text.
struct InsertItem
{
    int id; // 0: a separator
    const char* text;
    const char* prompt = ""; // the status-bar text
};

// Turns a table of rows into a menu, keeping the order of the rows. The ids go to wxWidgets as
// they are, without passing through WxId as the cmd constants do, so they must already be the ids
// the handlers expect.
wxMenu* InsertMenu(std::initializer_list<InsertItem> items)
{
    auto* menu = new wxMenu;
    for (const auto& item : items) {
        // The text of a separator row is never read: {0, ""} between 713 and 714 just draws a line
        // between the two.
        if (item.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(item.id, item.text, item.prompt);
    }
    return menu;
}

// Rows are arranged for the reader of the menu and not by number: Signal Conditioning starts with
// 727 and ends with 722, and the NAND gate, 749, stands after the OR gate, 750. The id alone
// selects the command, so rows may be moved freely, but an id must stay with its text.
wxMenu* OperatorsMenu()
{
    auto* ops = new wxMenu;
    ops->Append(WxId(cmd::ControllerHardware), "Controller &Hardware...");
    ops->AppendSeparator();
    ops->AppendSubMenu(
        InsertMenu({{710, "PID Controller", "Insert PID controller block"},
                    {711, "PI Controller", "Insert PI controller block"},
                    {712, "PD Controller", "Insert PD controller block"},
                    {713, "PID w/External Feedback", "Insert PID controller block with external feedback"},
                    {0, ""},
                    {714, "Lead-Lag Controller", "Insert Lead-Lag controller block"},
                    {0, ""},
                    {715, "Set-Point Tracking", "Insert set-point tracking companion to controller blocks"}}),
        "Controller Blocks");
    ops->AppendSubMenu(InsertMenu({{727, "Unit Conversion"},
                                   {721, "Characterizer"},
                                   {724, "Moving Average"},
                                   {726, "Track and Hold"},
                                   {723, "Limiter"},
                                   {725, "Rate Limiter"},
                                   {720, "Bias"},
                                   {722, "Gain"}}),
                       "Signal &Conditioning");
    ops->AppendSubMenu(InsertMenu({{730, "High/Low Alarm"},
                                   {731, "Thresholding"},
                                   {732, "Equality"},
                                   {733, "Inequality"},
                                   {734, "Greater"},
                                   {735, "Greater-Equal"},
                                   {736, "Less"},
                                   {737, "Less-Equal"}}),
                       "S&ignal Comparators");
    ops->AppendSubMenu(InsertMenu({{740, "Addition"},
                                   {741, "Subtraction"},
                                   {742, "Multiplication"},
                                   {743, "Division"},
                                   {744, "Absolute Value"},
                                   {745, "Power"},
                                   {746, "Exponential"},
                                   {747, "Natural log"}}),
                       "&Math Functions");
    ops->AppendSubMenu(InsertMenu({{748, "AND Gate"},
                                   {750, "OR Gate"},
                                   {749, "NAND Gate"},
                                   {751, "NOR Gate"},
                                   {754, "NOT Gate"},
                                   {752, "XOR Gate"},
                                   {753, "XNOR Gate"},
                                   {755, "RS Flip-Flop"}}),
                       "&Logic Functions");
    ops->AppendSubMenu(InsertMenu({{760, "A/B Switch"},
                                   {761, "A/D Conversion"},
                                   {762, "Decimal to Binary Conversion"},
                                   {763, "Binary to Decimal Conversion"},
                                   {764, "Binary Counter"},
                                   {765, "D/A Conversion"},
                                   {766, "Delay Element (Analog)"},
                                   {767, "Delay Element (Digital)"},
                                   {768, "Demultiplexer"},
                                   {769, "Egde Trigger"},
                                   {770, "Min/Max Selector"},
                                   {771, "Multiplexer"},
                                   {772, "PWM Signal"},
                                   {773, "Ramp Profile"},
                                   {774, "Timer"}}),
                       "General Purpose");
    ops->AppendSubMenu(InsertMenu({{780, "Broadcast (Analog)"},
                                   {781, "Broadcast (Digital)"},
                                   {782, "Broadcast (Analog/Digital)"},
                                   {783, "Receiver (Analog)"},
                                   {784, "Receiver (Digital)"},
                                   {785, "Receiver (Analog/Digital)"},
                                   {786, "Remote A/M Button"},
                                   {787, "Remote Constant (Analog)"},
                                   {788, "Remote Constant (Digital)"}}),
                       "&Network");
    ops->AppendSeparator();
    ops->Append(703, "Analog Constant");
    ops->Append(704, "Digital Constant");
    ops->Append(701, "Analog Signal &Probe");
    ops->Append(702, "Digital Signal Probe");
    return ops;
}

wxMenu* GeneratorsMenu()
{
    return InsertMenu({{800, "Impulse", "Insert impulse (dirac-delta) function generator"},
                       {801, "Step", "Insert step function generator"},
                       {802, "Ramp", "Insert ramp function generator"},
                       {803, "Sine", "Insert trigonometric sine generator"},
                       {804, "Cosine", "Insert trigonometric cosine generator"},
                       {805, "Random (Uniform)", "Insert uniform random number generator"}});
}

// Adjacent radio items form one group in wxWidgets, so checking one tool unchecks the other five.
// A separator or an item of another kind between them would split the group and allow two tools to
// be checked at once.
wxMenu* ToolsMenu()
{
    auto* tools = new wxMenu;
    tools->AppendRadioItem(630, "&Select");
    tools->AppendRadioItem(631, "&New Signal");
    tools->AppendRadioItem(632, "&Connection");
    tools->AppendRadioItem(633, "Signal Segment &Zap");
    tools->AppendRadioItem(634, "&Pin Rotate");
    tools->AppendRadioItem(635, "&Text Block");
    return tools;
}
} // namespace

// The caller receives a new bar that nothing else owns until it is attached to a frame. The menus
// passed to Append belong to the bar from then on.
wxMenuBar* CMenuFactory::CreateMainMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    AddFileItems(file, false, false);
    bar->Append(file, "&File");
    bar->Append(ViewMenu(false), "&View");
    bar->Append(ControllerMenu(false), "&Controller");
    bar->Append(HelpMenu(), "&Help");
    return bar;
}

// Gives the bar for an open document, with ownership as for the main bar. The HMI form differs in
// labels, in the title of the schema menu and in the absence of the two export entries; the other
// menus are built the same way for both forms.
wxMenuBar* CMenuFactory::CreateDocumentMenuBar(bool hmi)
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    AddFileItems(file, true, hmi);
    bar->Append(file, "&File");
    auto* edit = new wxMenu;
    edit->Append(WxId(cmd::Cut), "Cu&t\tCtrl+X");
    edit->Append(WxId(cmd::Copy), "&Copy\tCtrl+C");
    edit->Append(WxId(cmd::Paste), "&Paste\tCtrl+V");
    edit->Append(WxId(cmd::Delete), "&Delete\tDel");
    edit->Append(WxId(cmd::SelectAll), "Select &All\tCtrl+A");
    edit->AppendSeparator();
    edit->Append(WxId(cmd::RemoveDisconnectedSignals), "Remove &Disconnected Signals");
    bar->Append(edit, "&Edit");
    bar->Append(ViewMenu(true), "&View");
    bar->Append(ToolsMenu(), "&Tools");
    bar->Append(OperatorsMenu(), "&Operators");
    bar->Append(GeneratorsMenu(), "&Generators");
    auto* schema = new wxMenu;
    schema->Append(WxId(cmd::Process), hmi ? "&Process Simulation" : "&Process Schema");
    schema->Append(WxId(cmd::ProcessAll), "Process &All Schemas");
    schema->AppendSeparator();
    schema->Append(WxId(cmd::StartSimulation), "Star&t Simulation");
    schema->Append(WxId(cmd::PauseSimulation), "Pause Simulation");
    schema->Append(WxId(cmd::StopSimulation), "Sto&p Simulation");
    schema->AppendSeparator();
    schema->Append(WxId(cmd::ControllerOptions),
                   hmi ? "Virtual Controller &Options..." : "&Controller Options...");
    schema->Append(WxId(cmd::SchemaProperties), hmi ? "&Simulation Properties..." : "Schema &Properties...");
    schema->Append(WxId(cmd::PasswordLock), "Password &Lock...");
    bar->Append(schema, hmi ? "&Simulation" : "&Schema");
    bar->Append(ControllerMenu(!hmi), "&Controller");
    bar->Append(WindowMenu(), "&Window");
    bar->Append(HelpMenu(), "&Help");
    return bar;
}

// Works as a list of permitted ids: one that is neither a case nor in a recent-list range gives
// false, as cmd::Cut, which is on the Edit menu, has no case. WxId has to be usable in constant
// expressions for the case labels, and two commands mapped to the same id would not compile.
bool CMenuFactory::IsCommandAvailable(int id)
{
    switch (id) {
    case WxId(cmd::New):
    case WxId(cmd::Open):
    case WxId(cmd::Close):
    case WxId(cmd::Save):
    case WxId(cmd::SaveAs):
    case WxId(cmd::Exit):
    case WxId(cmd::About):
    case WxId(cmd::HelpTopics):
    case WxId(cmd::Preferences):
    case WxId(cmd::PrintSetup):
    case WxId(cmd::Delete):
    case WxId(cmd::SelectAll):
    case WxId(cmd::RemoveDisconnectedSignals):
    case WxId(cmd::WorkspaceBar):
    case WxId(cmd::MessageBar):
    case WxId(cmd::NetworkMonitorBar):
    case WxId(cmd::Process):
    case WxId(cmd::ProcessAll):
    case WxId(cmd::NewWorkspace):
    case WxId(cmd::OpenWorkspace):
    case WxId(cmd::CloseWorkspace):
    case WxId(cmd::SaveWorkspace):
    case WxId(cmd::CopyWorkspace):
    case WxId(cmd::NextWindow):
    case WxId(cmd::ViewToolbar):
    case WxId(cmd::ViewStatusBar):
    // The single-thread commands; the application enables them in single-thread mode.
    case WxId(cmd::EraseSchema):
    // The function sees nothing but the id, so the answer for these four does not change with the
    // mode.
    case WxId(cmd::QueryVersion):
    case WxId(cmd::QuerySerial):
    case WxId(cmd::RestartDevice):
        return true;
    default:
        break;
    }
    // Both ends count as part of the range, so a list of four ids starting at First needs Last at
    // First + 3. The test relies on WxId keeping each list's ids in one unbroken, rising run; an
    // unrelated command numbered inside it would be reported as available too.
    return (id >= WxId(cmd::RecentFileFirst) && id <= WxId(cmd::RecentFileLast)) ||
           (id >= WxId(cmd::RecentWorkspaceFirst) && id <= WxId(cmd::RecentWorkspaceLast));
}
