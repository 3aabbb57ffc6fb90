/*
 * Keeps an area's link page in step with the shared area model. OnSetActive builds the candidates
 * from the groups and the model's links, then the rows from the linked groups. A changed check is
 * written to the model at once through SyncLinks, while a picked condition stays in its row until
 * OnWizardNext. The corridor variant has no subject until ChooseCorridor sets one, and its lists
 * stay unfilled until then.
 */
#include "ui/wizards/WizardAreaLinkState.h"

#include <algorithm>

#include "foundation/Lang.h"
#include "ui/wizards/AreaGraph.h"
#include "ui/wizards/Wizard.h"

namespace {

constexpr uint32_t kRoomFirstEntryText = 3273;
constexpr uint32_t kCorridorFirstEntryTexts[] = {175, 737};

} // namespace

CWizardAreaLinkState::CWizardAreaLinkState(WizardPageKind kind, CWizard& wizard, Variant variant, uint32_t subject)
    : CWizardPageState(kind, wizard), m_Variant(variant), m_Subject(variant == Variant::Room ? subject : 0)
{
}

const char* CWizardAreaLinkState::Module() const
{
    return m_Variant == Variant::Room ? "WizardRoomPartitionConfig" : "WizardCorridorConfig";
}

AreaGraph& CWizardAreaLinkState::Model() const { return GetWizard().m_AreaModel; }

std::string CWizardAreaLinkState::FirstEntryText() const
{
    if (m_Variant == Variant::Room)
        return GetLang().GetText(kRoomFirstEntryText);
    return GetLang().GetText(kCorridorFirstEntryTexts[0]) + " " + GetLang().GetText(kCorridorFirstEntryTexts[1]);
}

std::string CWizardAreaLinkState::GetSubjectName() const { return wizardlists::GroupName(m_Subject); }

void CWizardAreaLinkState::OnSetActive()
{
    SetTitleTextId(GetWizard().GetTitleTextId());
    // Without a corridor there is nothing to link, so only Back is offered and the lists are left
    // alone.
    if (!AreLinkControlsShown()) {
        SetButtons(kBack);
        return;
    }
    SetButtons(kBack | kNext);
    FillCandidates();
    FillRows();
}

void CWizardAreaLinkState::FillCandidates()
{
    const int selection = m_CandidateSelection;
    m_Candidates.clear();
    const auto groups = wizardlists::ReadGroups(Module());
    if (groups) {
        const AreaGraph& model = Model();
        for (const WizardGroup& group : *groups) {
            // The subject cannot adjoin itself. A room is offered only groups that are areas in
            // the model, a corridor any other group.
            if (group.number == m_Subject || (m_Variant == Variant::Room && model.IsNotArea(group.number)))
                continue;
            m_Candidates.push_back({group.number, group.name, !model.IsNotLinked(m_Subject, group.number)});
        }
    }
    // The selection is kept by position: 7 in a list now five long becomes -1.
    m_CandidateSelection = selection < static_cast<int>(m_Candidates.size()) ? selection : -1;
}

void CWizardAreaLinkState::SyncLinks()
{
    AreaGraph& model = Model();
    // Only differences are written, so a standing link is not added again with -1 in place of its
    // condition. Links to groups outside the candidates are not touched, so an empty list removes
    // nothing.
    for (const Candidate& candidate : m_Candidates) {
        const bool linked = !model.IsNotLinked(m_Subject, candidate.group);
        if (candidate.checked && !linked)
            model.AddLink(m_Subject, candidate.group, -1, OneWay());
        else if (!candidate.checked && linked)
            model.RemoveLink(m_Subject, candidate.group);
    }
}

void CWizardAreaLinkState::FillRows()
{
    const auto groups = wizardlists::ReadGroups(Module());
    const auto conditions = wizardlists::ReadConditions(Module());
    // Without a conditions container the rows stay as they were.
    if (!conditions)
        return;
    m_Rows.clear();
    if (!groups)
        return;
    const AreaGraph& model = Model();
    const std::string subjectName = GetSubjectName();
    for (const WizardGroup& group : *groups) {
        // The same filter as for the candidates, plus a standing link, so the rows are the checked
        // candidates in the same order.
        if (group.number == m_Subject || (m_Variant == Variant::Room && model.IsNotArea(group.number)) ||
            model.IsNotLinked(m_Subject, group.number))
            continue;
        Row row;
        row.group = group.number;
        row.pairText = group.name + " <-> " + subjectName;
        row.choices.push_back({FirstEntryText(), 0});
        row.choices.insert(row.choices.end(), conditions->begin(), conditions->end());
        const int32_t value = model.GetLinkValue(m_Subject, group.number);
        if (value != -1) {
            // The search skips entry 0, whose value 0 is only a placeholder. With conditions 5 and
            // 7, a link value of 7 selects entry 2; a value no longer listed leaves entry 0
            // selected.
            const auto found = std::find_if(row.choices.begin() + 1, row.choices.end(),
                                            [&](const WizardListEntry& entry) { return entry.value == value; });
            if (found != row.choices.end())
                row.selected = static_cast<int>(found - row.choices.begin());
        }
        m_Rows.push_back(std::move(row));
    }
}

void CWizardAreaLinkState::SetCheck(size_t index, bool checked)
{
    if (index >= m_Candidates.size())
        return;
    m_Candidates[index].checked = checked;
    // The links must be updated first, because FillRows decides from the model which groups get a
    // row.
    SyncLinks();
    FillRows();
}

void CWizardAreaLinkState::SelectCondition(size_t row, int entry)
{
    if (row < m_Rows.size() && entry >= 0 && entry < static_cast<int>(m_Rows[row].choices.size()))
        m_Rows[row].selected = entry;
}

int32_t CWizardAreaLinkState::RowValue(const Row& row)
{
    // Entry 0 gives -1, not its own value 0, because the model marks a link without a condition by
    // -1. Entry 2 of a list with the values 0, 5 and 7 gives 7.
    if (row.selected > 0 && row.choices.size() > 1 && row.selected < static_cast<int>(row.choices.size()))
        return row.choices[static_cast<size_t>(row.selected)].value;
    return -1;
}

int CWizardAreaLinkState::OnWizardNext()
{
    // The links already exist from the checks; adding them again carries each row's condition into
    // the model.
    for (const Row& row : m_Rows)
        Model().AddLink(m_Subject, row.group, RowValue(row), OneWay());
    return kGoOn;
}

std::vector<WizardListEntry> CWizardAreaLinkState::CorridorChoices() const
{
    std::vector<WizardListEntry> entries;
    // When the groups cannot be read, the drop-down is simply empty.
    for (const WizardGroup& group : wizardlists::ReadGroups(Module()).value_or(std::vector<WizardGroup>{}))
        entries.push_back({group.name, static_cast<int32_t>(group.number)});
    return entries;
}

void CWizardAreaLinkState::ChooseCorridor(int32_t group)
{
    // Tested while the number is still signed; a negative one would become a large group number in
    // the cast below.
    if (m_Variant != Variant::Corridor || group <= 0)
        return;
    // The choice before keeps its links in the model; the rows are the new corridor's.
    m_Subject = static_cast<uint32_t>(group);
    m_bChosen = true;
    // The corridor is linked to itself without a condition. Both lists leave out the subject, so
    // this link never shows as a candidate or a row.
    Model().AddLink(m_Subject, m_Subject, -1, true);
    SetButtons(kBack | kNext);
    // Reset before the refill, since FillCandidates would otherwise carry the previous corridor's
    // position over.
    m_CandidateSelection = -1;
    FillCandidates();
    FillRows();
}
