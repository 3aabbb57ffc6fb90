/*
 * Sets up a wizard run: Configure stores the starter's choices, then AddPages makes the first
 * pages and links for the type. The slots own the pages, while m_PageOrder holds raw pointers to
 * them in display order. FillSlot and AppendPage update both together. A page that leaves goes
 * through Retire, which keeps it alive until DropRetiredPages, so a page may empty its own slot
 * while still running.
 */
#include "ui/wizards/Wizard.h"

#include <algorithm>

namespace {

// The sheet's title text by wizard type.
constexpr int kTitleTextIds[] = {2952, 2953, 2952, 3213, 3223, 3231};

} // namespace

CWizard::CWizard(std::string caption, int firstPage) : m_Caption(std::move(caption)), m_FirstPage(firstPage)
{
    // A new rapidjson document is null, and members can only be added to an object.
    m_EventsDocument.SetObject();
    m_ConditionsDocument.SetObject();
}

CWizard::~CWizard()
{
    // Pages before the data they were made over.
    m_PageOrder.clear();
    m_RetiredPages.clear();
    m_EntryPage.reset();
    m_EventTypePage.reset();
    m_LinkPages.clear();
    // The slots not named here are declared after the area model and the documents, so member
    // destruction also ends them before that data.
    m_RoomPartitionConfigs.clear();
}

void CWizard::Configure(WizardType type, int32_t kind, const std::vector<uint32_t>& groups,
                        std::vector<WizardLink>* links)
{
    m_Type = type;
    m_Kind = kind;
    m_SelectedGroups = groups;
    m_Links = links;
    // Comes last because AddPages reads all four stored values.
    AddPages();
}

void CWizard::AddPages()
{
    m_Choice = 0;
    const std::vector<uint32_t>& groups = m_SelectedGroups;
    const size_t n = groups.size();
    switch (m_Type) {
    case EventGroups:
        m_Choice = 1;
        // Three or more groups need a strategy first, so no link is made yet. Two groups such as 5
        // and 9 give the link 5 to 9, and a single 5 is linked to itself.
        if (n >= 3) {
            FillSlot(m_EntryPage, MakePageState(WizardPageKind::Entry));
        } else if (n == 1) {
            AppendLink(groups[0], groups[0]);
        } else if (n == 2) {
            AppendLink(groups[0], groups[1]);
        }
        // One link page for each group after the first: four groups give three pages, and an empty
        // selection gives none.
        for (size_t i = 1; i < n; ++i)
            AppendPage(m_LinkPages, MakePageState(WizardPageKind::EventConfig));
        break;
    case EventSensor:
        AppendPage(m_LinkPages, MakePageState(WizardPageKind::EventConfig));
        // A missing group is passed as 0, so an empty selection is never indexed.
        AppendLink(n > 0 ? groups[0] : 0, 0);
        break;
    case EventGroupOnGroup:
        FillSlot(m_EventTypePage, MakePageState(WizardPageKind::EventTypeSelection));
        AppendPage(m_LinkPages, MakePageState(WizardPageKind::EventConfig));
        AppendLink(n > 0 ? groups[0] : 0, n > 1 ? groups[1] : 0);
        break;
    case RoomPartition:
        FillSlot(m_RoomPartitionIntro, MakePageState(WizardPageKind::RoomPartitionIntro));
        FillSlot(m_RoomPartitionSelection, MakePageState(WizardPageKind::RoomPartitionSelection));
        // These later pages depend on the user's choices; emptying them keeps pages of an earlier
        // set-up out of the sheet.
        EmptySlot(m_RoomPartition2Room);
        EmptySlot(m_RoomPartition3Room);
        EmptySlot(m_RoomPartitionGroupSelect);
        EmptySlots(m_RoomPartitionConfigs);
        EmptySlot(m_RoomPartitionAuxConfig);
        EmptySlot(m_RoomPartitionSummary);
        m_AreaModel.m_Kind = AreaRoomPartition;
        break;
    case Stairwell:
        FillSlot(m_StairwellIntro, MakePageState(WizardPageKind::StairwellIntro));
        FillSlot(m_StairwellGroupSelect, MakePageState(WizardPageKind::StairwellGroupSelect));
        EmptySlot(m_StairwellAuxConfig);
        EmptySlot(m_StairwellSummary);
        m_AreaModel.m_Kind = AreaStairwell;
        break;
    case Corridor:
        FillSlot(m_CorridorIntro, MakePageState(WizardPageKind::CorridorIntro));
        FillSlot(m_CorridorConfig, MakePageState(WizardPageKind::CorridorConfig));
        FillSlot(m_CorridorAuxConfig, MakePageState(WizardPageKind::CorridorAuxConfig));
        FillSlot(m_CorridorSummary, MakePageState(WizardPageKind::CorridorSummary));
        m_AreaModel.m_Kind = AreaCorridor;
        break;
    }
}

int CWizard::GetTitleTextId() const
{
    // The table has six entries, so the range is checked before the type is used as an index.
    if (m_Type < EventGroups || m_Type > Corridor)
        return 0;
    return kTitleTextIds[m_Type];
}

std::unique_ptr<CWizardPageState> CWizard::MakePageState(WizardPageKind kind)
{
    // A maker may return null for a kind it does not handle; the plain page state is used then.
    if (m_PageStateMaker)
        if (std::unique_ptr<CWizardPageState> page = m_PageStateMaker(kind, *this))
            return page;
    return std::make_unique<CWizardPageState>(kind, *this);
}

CWizardPageState& CWizard::FillSlot(WizardPageSlot& slot, std::unique_ptr<CWizardPageState> page)
{
    // The old page must be retired before the assignment, which would otherwise destroy it while
    // m_PageOrder still points to it.
    EmptySlot(slot);
    slot = std::move(page);
    m_PageOrder.push_back(slot.get());
    return *slot;
}

CWizardPageState& CWizard::AppendPage(std::vector<WizardPageSlot>& slots, std::unique_ptr<CWizardPageState> page)
{
    slots.push_back(std::move(page));
    // The pointer is to the page, not to the slot, so it stays valid when the vector grows and
    // moves its slots.
    m_PageOrder.push_back(slots.back().get());
    return *slots.back();
}

void CWizard::EmptySlot(WizardPageSlot& slot)
{
    if (slot)
        Retire(slot);
}

void CWizard::EmptySlots(std::vector<WizardPageSlot>& slots)
{
    for (WizardPageSlot& slot : slots)
        Retire(slot);
    slots.clear();
}

void CWizard::Retire(WizardPageSlot& slot)
{
    // The pointer is taken out of the order before the move, since slot.get() is null afterwards.
    m_PageOrder.erase(std::remove(m_PageOrder.begin(), m_PageOrder.end(), slot.get()), m_PageOrder.end());
    m_RetiredPages.push_back(std::move(slot));
}

void CWizard::AppendLink(uint32_t triggerGroup, uint32_t actionGroup)
{
    if (m_Links)
        m_Links->push_back(WizardLink::Make(triggerGroup, actionGroup, m_Kind));
}
