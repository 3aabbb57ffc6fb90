/*
 * Works out how a command should look from a snapshot of the program's state: enabled, checked,
 * its caption, and which toolbar buttons or pane titles go with it. The id's range picks one of
 * four rule sets, and that set fills a CommandUpdate. A field that a rule leaves unset means no
 * opinion, which differs from false, and the registry then keeps what the action has. The rules
 * touch no window or action themselves; apart from reporting assertions they only return values.
 */
#include "ui/shell/CommandUpdateRules.h"

#include "foundation/Diagnostics.h"

// The first matching range wins. The View range lies inside the second General range, so it has to
// be tested earlier: 51450 goes to View and 51501 to General.
CCommandUpdateRules::Handler CCommandUpdateRules::Route(int32_t id)
{
    if (id == 57634 || id == 57637)
        return Handler::General;
    if (id >= 51402 && id <= 51500)
        return Handler::View;
    if (id >= 40192 && id <= 40968)
        return Handler::Insert;
    if (id >= 51402 && id <= 52881)
        return Handler::General;
    if (id >= 57616 && id <= 57632)
        return Handler::RecentFile;
    return Handler::None;
}

CommandUpdate CCommandUpdateRules::Update(int32_t id, const CommandUpdateState& state)
{
    switch (Route(id)) {
    case Handler::General: return GeneralUpdate(id, state);
    case Handler::View: return ViewUpdate(id, state);
    case Handler::Insert: return InsertUpdate(id, state);
    case Handler::RecentFile: return RecentFileUpdate(state);
    case Handler::None: break;
    }
    return {};
}

namespace {

// Filling in the check mark, even with false, also makes the action checkable once the registry
// applies it.
void Set(CommandUpdate& u, bool enabled, bool checked)
{
    u.enabled = enabled;
    u.checked = checked;
}

} // namespace

CommandUpdate CCommandUpdateRules::RecentFileUpdate(const CommandUpdateState& state)
{
    CommandUpdate u;
    // Opening a file would close the live system, or the design a long
    // operation works on: the entries wait, under one caption.
    if (state.online || state.busy) {
        u.enabled = false;
        u.textId = kRecentFilesClosedText;
    }
    return u;
}

// Cases that assign a field only under a condition leave it unset otherwise. An id without a case
// still gets the notification buttons at the end.
CommandUpdate CCommandUpdateRules::GeneralUpdate(int32_t id, const CommandUpdateState& s)
{
    CommandUpdate u;
    const bool uploading = IsUploading(s);
    switch (id) {
    case 59392:
        if (!s.hasToolbar)
            ReportAssert("CmdHandler", 59392);
        // Without a toolbar the mark is cleared, after the assertion has been reported.
        u.checked = s.hasToolbar && s.toolbarVisible;
        break;
    case 59393: u.checked = s.statusBarVisible; break;
    case 57634:
    case 57637:
    case 52041:
    case 51893: u.enabled = true; break;
    case 52040: u.checked = s.routersViewExists; break;
    case 51858: u.checked = (s.runtimeOptions & 0x8000) != 0; break;
    case 51859:
        ReportAssert("CmdHandler", 51859);
        u.checked = s.userMode != kUserModeLowest;
        break;
    case 51887: u.enabled = !s.online; break;
    case 51909:
    case 51911:
    case 51912: u.enabled = s.userMode == kUserModeHighest && !s.busy && s.hasApplicationRoot; break;
    case 51815:
        // Mode 1 only takes the command away; in other modes this rule has no opinion.
        if (s.liveApplicationMode == 1)
            u.enabled = false;
        break;
    case 51501: u.enabled = !s.online && !uploading; break;
    // The order of the tests sets the priority. An upload disables the command even in the highest
    // user mode, and that mode in turn overrides online and busy. In a lower mode, offline and
    // idle, nothing is set.
    case 51502:
        if (uploading)
            u.enabled = false;
        else if (s.userMode == kUserModeHighest)
            u.enabled = true;
        else if (s.online || s.busy)
            u.enabled = false;
        break;
    case 51504:
        // The root's flags are looked at only after hasApplicationRoot has held.
        u.enabled = !s.busy && !uploading && s.hasApplicationRoot && IsRootChanged(s.applicationRootNodeFlags, s);
        break;
    case 51505:
        if (s.busy || uploading)
            u.enabled = false;
        break;
    case 51506:
    case 51513:
        if (uploading)
            u.enabled = false;
        else
            u.checked = id == 51513;
        break;
    case 51507:
    case 51508:
        // The two commands act as a pair: live mode 0 checks 51507 and mode 1 checks 51508, while
        // any other mode checks neither.
        if (s.online)
            Set(u, true, s.liveApplicationMode == (id == 51507 ? 0 : 1));
        else
            Set(u, false, false);
        break;
    case 51509:
    case 51510:
        if (s.online)
            u.checked = s.liveOperationFlag == (id == 51509 ? 0 : 1);
        else
            Set(u, false, false);
        break;
    case 51511:
    case 51512:
        // Added before the online test, so that going offline hides the command's own button as
        // well.
        u.controlsShown.emplace_back(id, s.online);
        if (s.online) {
            if (uploading)
                Set(u, false, false);
            else if (id == 51511)
                u.checked = s.liveApplicationMode == 0;
            else
                Set(u, true, s.liveOperationFlag == 0);
        }
        break;
    case 51522:
        // Without a selected node the field stays unset; with one, both the node's kind and the
        // user mode must fit.
        if (s.activePaneHasSelectedNode)
            u.enabled = s.selectedNodeIsDaliLine && s.userMode >= 0x8000000;
        break;
    case 51524:
        u.enabled = !s.busy && s.online && s.emergencyTestLogExists && s.emergencyTestNewResults;
        break;
    case 51558: u.enabled = s.repositoryFolderExists; break;
    case 51632:
        u.enabled = s.viewFilterHasValue;
        // Each filter command reads its own bit: viewFilterBits of 2 checks 51633 but not 51632,
        // and 3 checks both.
        u.checked = (s.viewFilterBits & 1) != 0;
        break;
    case 51633: Set(u, true, (s.viewFilterBits & 2) != 0); break;
    case 51634: Set(u, true, s.viewFilterLocked); break;
    case 51635: u.enabled = true; break;
    case 51640:
        if (s.sceneTableExists)
            u.checked = s.sceneTableDisplayOption;
        break;
    case 51702:
        u.enabled = !uploading && s.hasUploadRoot && IsRootChanged(s.uploadRootNodeFlags, s);
        break;
    case 51703: u.enabled = s.hasUploadRoot; break;
    default: break;
    }
    // Exactly one of the three buttons is shown: 51474 for severity 3, 51475 for severity 4 and
    // 51473 for everything else. The answer depends on the state alone, so getting it again from
    // many commands in one pass changes nothing.
    if (id != 51501) {
        const int severity = s.highestNotificationSeverity;
        u.controlsShown.emplace_back(51473, severity != 3 && severity != 4);
        u.controlsShown.emplace_back(51474, severity == 3);
        u.controlsShown.emplace_back(51475, severity == 4);
    }
    return u;
}

// The id does not matter: all insert commands are disabled together while the program is busy.
CommandUpdate CCommandUpdateRules::InsertUpdate(int32_t, const CommandUpdateState& s)
{
    CommandUpdate u;
    if (s.busy)
        u.enabled = false;
    return u;
}

namespace {

struct ViewRow {
    int32_t command;
    int32_t text;
    int32_t paneTitle; // 0: none
};

constexpr ViewRow kViewRows[] = {
    {51440, 1978, 995}, {51441, 1972, 1361}, {51442, 1990, 1365}, {51443, 1991, 0},  {51444, 1982, 0},
    {51445, 1976, 0},   {51446, 1988, 1364}, {51447, 1973, 0},    {51448, 1987, 119}, {51449, 1974, 100},
    {51450, 1975, 126}, {51451, 942, 0},     {51452, 1989, 996},  {51453, 2618, 2618}, {51458, 1986, 991},
    {51459, 1992, 851}, {51460, 1985, 965},  {51461, 1983, 0},    {51465, 1208, 1208}, {51469, 1977, 1363},
    {51470, 1963, 0},   {51471, 1979, 546},  {51473, 2841, 2841}, {51474, 2841, 2841}, {51475, 2841, 2841},
    {51476, 3110, 3110},
};

// Returns null for an id without a row, such as the language commands from 51404 to 51439, which
// then get an empty answer from ViewUpdate.
const ViewRow* FindViewRow(int32_t id)
{
    for (const ViewRow& row : kViewRows)
        if (row.command == id)
            return &row;
    return nullptr;
}

void ApplyViewRow(CommandUpdate& u, const ViewRow& row)
{
    u.textId = row.text;
    if (row.paneTitle != 0)
        u.paneTitles.emplace_back(row.command, row.paneTitle);
}

} // namespace

CommandUpdate CCommandUpdateRules::ViewUpdate(int32_t id, const CommandUpdateState& s)
{
    CommandUpdate u;
    // Handled ahead of the table because 51403 has no row and would otherwise leave with an empty
    // answer. A current language command of 0 means none is known, and 51404 stands in.
    if (id == 51403) {
        u.currentItemCommand = s.currentLanguageCommand != 0 ? s.currentLanguageCommand : 51404;
        return u;
    }
    const ViewRow* row = FindViewRow(id);
    if (row == nullptr)
        return u;
    ApplyViewRow(u, *row);
    switch (id) {
    case 51447: u.enabled = s.online; break;
    // The reports command keeps its own caption: the identify pane's text would
    // name a second Identify entry in the View menu.
    case 51453: ApplyViewRow(u, *FindViewRow(51458)); u.textId = row->text; break;
    case 51465: u.historyFrameOwnTitle = s.historyFrameExists; break;
    case 51470:
        // The mode is compared as a whole value, not bit by bit; an unlisted one is reported and
        // shown as the first item.
        switch (s.userMode) {
        case 0x1000000: u.currentItemCommand = 51928; break;
        case 0x2000000: u.currentItemCommand = 51929; break;
        case 0x4000000: u.currentItemCommand = 51930; break;
        case 0x8000000: u.currentItemCommand = 51931; break;
        case 0x10000000: u.currentItemCommand = 51932; break;
        default:
            ReportAssert("CmdHandler", 51470);
            u.currentItemCommand = 51928;
            break;
        }
        break;
    // This command and 51476 hide their own buttons below a user mode: at 0x4000000 the button of
    // 51471 shows while that of 51476 stays hidden until 0x8000000.
    case 51471: u.controlsShown.emplace_back(51471, s.userMode >= 0x4000000); break;
    case 51476: u.controlsShown.emplace_back(51476, s.userMode >= 0x8000000); break;
    default: break;
    }
    return u;
}
