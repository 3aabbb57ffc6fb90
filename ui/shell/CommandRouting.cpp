/*
 * Classifies command ids by fixed ranges and lists: which handler the frame uses, in what form a
 * command goes to the active pane, and which ids have no effect or need a guard first. These
 * answers depend on the arguments alone and keep nothing between calls, so they can be asked in
 * any order. Ending the running process is the one operation here with an effect, as it writes to
 * the log and changes the progress record.
 */
#include "ui/shell/CommandRouting.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "foundation/Diagnostics.h"
#include "settings/ProgressInfo.h"

namespace {

using Route = CCommandRouting::Route;

// Both ends belong to the range; a single id has first equal to last.
struct Row {
    int32_t first;
    int32_t last;
    Route route;
};

// Rows overlap on purpose (the language ids inside the pane ids, the pane ids
// inside the dispatcher's): the order decides.
constexpr Row kRoutes[] = {
    {57634, 57634, Route::ProcessCmd},
    {57637, 57637, Route::ProcessCmd},
    {51404, 51439, Route::LanguageSwitch},
    {51402, 51500, Route::ShowPane},
    {40704, 40707, Route::InsertLogicContainer},
    {41000, 41000, Route::InsertKind12},
    {40960, 40969, Route::InsertByKind},
    {60000, 65535, Route::InsertProduct},
    {51402, 52881, Route::ProcessCmd},
    {57616, 57619, Route::RecentFile},
    {55003, 55499, Route::NodeHistoryPane},
    {52883, 52883, Route::ApplyProperties},
    {51670, 51672, Route::ProcessCmd},
    {59392, 59392, Route::ProcessCmd},
    {57000, 58000, Route::ProcessCmd},
    {52885, 52885, Route::ForwardToPane},
    {35001, 35001, Route::Customise},
    {55500, 56500, Route::ForwardToPane},
    {34597, 34597, Route::AbortProcess},
};

struct Span {
    int32_t first;
    int32_t last;
};

bool InSpans(int32_t id, std::initializer_list<Span> spans)
{
    return std::any_of(spans.begin(), spans.end(), [id](const Span& s) { return id >= s.first && id <= s.last; });
}

bool OneOf(int32_t id, std::initializer_list<int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Scans from the top and stops at the first hit, so a narrow range must stand above a wider one
// that contains it. Id 51420 gives LanguageSwitch, 51403 falls through to ShowPane and 51501 to
// ProcessCmd. With the 57000 to 58000 row higher up, 57616 would no longer reach RecentFile.
CCommandRouting::Route CCommandRouting::Lookup(int32_t commandId)
{
    for (const Row& row : kRoutes)
        if (commandId >= row.first && commandId <= row.last)
            return row.route;
    return Route::None;
}

CCommandRouting::ForwardForm CCommandRouting::Forwarding(int32_t commandId, bool processCmdKnowsId)
{
    if (commandId >= kForwardCommandRangeFirst && commandId <= kForwardCommandRangeLast)
        return ForwardForm::ForwardCommandRange;
    if (OneOf(commandId, {52885, 51516, 52957, 57634, 57637}))
        return ForwardForm::ForwardCommand;
    // The caller's flag counts only here; the ids tested above are forwarded whether or not the
    // dispatcher knows them.
    return processCmdKnowsId ? ForwardForm::None : ForwardForm::CommandMessage;
}

std::optional<CCommandRouting::ForwardMessage> CCommandRouting::ForwardCommandMessage(int32_t id)
{
    // Passing true rules out CommandMessage, which leaves the two forwarded forms or none. Id
    // 55503 gives the words 55500 and 3, and id 52885 gives 52885 and 0.
    switch (Forwarding(id, true)) {
    case ForwardForm::ForwardCommandRange: return ForwardMessage{kForwardCommandRangeFirst, id - kForwardCommandRangeFirst};
    case ForwardForm::ForwardCommand: return ForwardMessage{id, 0};
    case ForwardForm::CommandMessage:
    case ForwardForm::None: break;
    }
    return std::nullopt;
}

bool CCommandRouting::IsWithoutEffect(int32_t id)
{
    return OneOf(id, {51466, 51514, 51515, 51520, 51540, 51655, 51670, 51672, 51809, 51832, 52037});
}

bool CCommandRouting::IsAssertionOnly(int32_t id)
{
    return id == 51465 || id == 51870;
}

bool CCommandRouting::IsNodeCommand(int32_t id)
{
    // The gap between 52036 and 52038 is deliberate in effect: 52037 is listed as a command
    // without effect.
    return InSpans(id, {{40704, 40707}, {40960, 40969}, {41000, 41000}, {60000, 65535}, {51875, 51881},
                        {51913, 51915}, {51933, 51934}, {51958, 51977}, {52033, 52036}, {52038, 52041},
                        {52043, 52044}}) ||
           OneOf(id, {51522, 51525, 51526, 51601, 51604, 51801, 51865, 51871, 52010, 52012, 52013, 52014, 52016});
}

bool CCommandRouting::NeedsPropertyGuard(int32_t id)
{
    return OneOf(id, {51501, 51502, 51504, 51505, 51506, 51513, 51909, 51911, 51912});
}

bool CCommandRouting::NeedsViewEditGuard(int32_t id)
{
    return id >= 51507 && id <= 51512;
}

bool CCommandRouting::AbortProcess(uint32_t userMode)
{
    // The threshold itself passes, so 0x4000000 aborts, while 0x2000000 returns before the
    // progress record is touched.
    if (!MayAbortProcess(userMode))
        return false;
    CProgressInfo& progress = GetProgressInfo();
    // The type's text is an argument, never the format: a translation may hold a '%'.
    const std::string type = progress.GetTypeText();
    DIAG_LOG(DF_INFO, DL_INFO, 0, "The '%s' process has been manually aborted!", type.c_str());
    progress.SetState(PS_Finish);
    return true;
}
