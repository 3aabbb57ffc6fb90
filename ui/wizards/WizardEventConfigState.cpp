/*
 * Backs one link page of an event wizard. The first activation fills the lists from the local
 * node, and each activation then turns the link's stored numbers into line indexes. The controls
 * work on those indexes, and SaveLink turns them back into group numbers, a scene byte and a
 * condition id on Next or Finish. Two pairs of maps, built together with the lines, translate in
 * both directions, so a line must never be added without its map entries. The wizard's
 * m_CurrentCondition is shared by the link pages and overrides a link's own condition while it is
 * set.
 */
#include "ui/wizards/WizardEventConfigState.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "model/BigSceneType.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardLink.h"

namespace {

constexpr const char* kModule = "WizardEventConfig";

// Routing-entry kinds whose links ignore the block, and those that ignore the scene.
bool IgnoresBlock(int32_t kind)
{
    // A kind listed here must also be listed in IgnoresScene if its scene list is to be disabled:
    // kind 2 disables both lists, kind 1 the scene only, kind 0 neither.
    return kind == 2 || kind == 8;
}
bool IgnoresScene(int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 7 || kind == 8;
}

std::vector<CXNode*> ChildrenOf(const CXParent* container)
{
    // A null container gives an empty list, so callers can loop over the result without a test of
    // their own.
    std::vector<CXNode*> children;
    if (container != nullptr)
        container->GetChildren(children);
    return children;
}

// The scene byte of a block and a scene, both counted from 0.
uint8_t SceneByte(int block, int scene)
{
    // The block goes into the upper four bits and the scene into the lower four: block 2 and scene
    // 5 give 0x25. The clamp turns -1, nothing selected, into 0 and keeps the block from spilling
    // into the top bit.
    return static_cast<uint8_t>((std::clamp(block, 0, 7) << 4) | std::clamp(scene, 0, 15));
}

} // namespace

CWizardEventConfigState::CWizardEventConfigState(CWizard& wizard, const CXDomain* local)
    : CWizardPageState(WizardPageKind::EventConfig, wizard), m_pLocal(local)
{
    // Until the first activation finds a link, every list reports -1, nothing selected.
    std::fill(std::begin(m_Selection), std::end(m_Selection), -1);
}

const CXDomain* CWizardEventConfigState::SystemLocalNode()
{
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return root->GetLocalDomain();
    return &GetLocalNode();
}

int CWizardEventConfigState::Position() const
{
    // The place is looked up on each call, so it follows changes in the sheet's page order. A page
    // that isn't in the sheet counts as the first.
    const std::vector<CWizardPageState*>& pages = GetWizard().GetPages();
    const auto found = std::find(pages.begin(), pages.end(), this);
    return found != pages.end() ? static_cast<int>(found - pages.begin()) : 0;
}

WizardLink* CWizardEventConfigState::Link() const
{
    std::vector<WizardLink>* links = GetWizard().m_Links;
    const int position = Position();
    // Pages 0 and 1 both edit link 0, page 3 edits link 2. The result is null without a link list
    // or beyond its end, and callers must test for it. The pointer goes into the vector, so it
    // must not be kept while links are added or removed.
    const size_t index = position > 0 ? static_cast<size_t>(position - 1) : 0;
    if (links == nullptr || index >= links->size())
        return nullptr;
    return &(*links)[index];
}

uint32_t CWizardEventConfigState::GetInstructionTextId() const
{
    switch (GetWizard().m_Type) {
    case EventGroups:
        return kGroupsInstructionText;
    case EventSensor:
        return kSensorInstructionText;
    default:
        return 0;
    }
}

void CWizardEventConfigState::FillGroups()
{
    const CXParent* groups = m_pLocal != nullptr ? m_pLocal->GetGroupsContainer() : nullptr;
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Both group lists get the same lines in the same order, which is why one pair of maps serves
    // trigger and action. Null nodes take no line, so the line number is read from the list's size
    // and not from a loop counter.
    for (CXNode* group : ChildrenOf(groups)) {
        if (group == nullptr)
            continue;
        const int line = static_cast<int>(m_Lines[TriggerGroup].size());
        const std::string name = group->GetName(0);
        m_Lines[TriggerGroup].push_back({name, 0});
        m_Lines[ActionGroup].push_back({name, 0});
        m_LineToGroup[line] = group->GetID();
        // emplace keeps the first line if a group number turns up twice.
        m_GroupToLine.emplace(group->GetID(), line);
    }
}

void CWizardEventConfigState::FillConditions()
{
    const CXParent* conditions = m_pLocal != nullptr ? m_pLocal->GetConditionsContainer() : nullptr;
    // Without a container the list stays entirely empty, even without the line for no condition;
    // ConditionLine then answers -1 and SaveLink stores kNoCondition.
    if (conditions == nullptr)
        return;
    std::vector<Line>& lines = m_Lines[Condition];
    const auto add = [this, &lines](Line line, int32_t id) {
        const int at = static_cast<int>(lines.size());
        lines.push_back(std::move(line));
        m_LineToCondition[at] = id;
        m_ConditionToLine.emplace(id, at);
    };
    add({std::string(), kNoConditionText}, kNoCondition);
    for (CXNode* condition : ChildrenOf(conditions)) {
        if (condition == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        add({condition->GetName(0), 0}, static_cast<int32_t>(condition->GetID()));
    }
    add({std::string(), kLastConditionText}, kLastCondition);
}

int CWizardEventConfigState::GroupLine(uint32_t group) const
{
    const auto found = m_GroupToLine.find(group);
    return found != m_GroupToLine.end() ? found->second : -1;
}

int CWizardEventConfigState::ConditionLine(int32_t condition) const
{
    if (m_Lines[Condition].empty())
        return -1;
    const auto found = m_ConditionToLine.find(condition);
    return found != m_ConditionToLine.end() ? found->second : 0;
}

void CWizardEventConfigState::OnSetActive()
{
    // The lists are filled once; coming back to the page must not append the same lines again.
    // Groups or conditions created after that don't appear here.
    if (!m_bFilled) {
        m_bFilled = true;
        FillGroups();
        for (int block = 1; block <= kBlocks; ++block) {
            m_Lines[TriggerBlock].push_back({std::to_string(block), 0});
            m_Lines[ActionBlock].push_back({std::to_string(block), 0});
        }
        for (int scene = 1; scene <= kScenes; ++scene) {
            m_Lines[TriggerScene].push_back({std::to_string(scene), 0});
            m_Lines[ActionScene].push_back({std::to_string(scene), 0});
        }
        FillConditions();
    }
    m_bAutomatic = false;
    if (const WizardLink* link = Link()) {
        m_Name = link->name;
        m_Selection[TriggerGroup] = GroupLine(link->trigger.Group());
        m_Selection[ActionGroup] = GroupLine(link->action.Group());
        // Blocks and scenes need no map: they count from 0 like the lines, so block 2 selects the
        // line that reads "3".
        m_Selection[TriggerBlock] = link->trigger.GetBlock();
        m_Selection[ActionBlock] = link->action.GetBlock();
        m_Selection[TriggerScene] = link->trigger.GetScene();
        m_Selection[ActionScene] = link->action.GetScene();
        // A condition carried over from another page wins over the one stored in this link, and
        // the box shows as ticked.
        const int32_t carried = GetWizard().m_CurrentCondition;
        m_bCarryCondition = carried != kNoCondition;
        m_Selection[Condition] = ConditionLine(m_bCarryCondition ? carried : link->condition);
    }
    CWizardPageState::OnSetActive();
    // Position and page count decide the buttons, and m_bAutomatic was reset above, so each visit
    // starts with the page's usual buttons.
    SetButtons(ButtonsWanted());
    SetTitleTextId(GetWizard().GetTitleTextId());
}

bool CWizardEventConfigState::IsEnabled(List list) const
{
    const CWizard& wizard = GetWizard();
    const int32_t kind = wizard.m_Kind;
    switch (wizard.m_Type) {
    case EventGroups:
        if (list == TriggerBlock || list == ActionBlock)
            return !IgnoresBlock(kind);
        if (list == TriggerScene || list == ActionScene)
            return !IgnoresScene(kind);
        return true;
    case EventSensor:
        // A sensor link has its action side disabled, but the selections there are kept and
        // SaveLink still writes them.
        return list != ActionGroup && list != ActionBlock && list != ActionScene;
    default:
        return true;
    }
}

void CWizardEventConfigState::SetCarryCondition(bool ticked)
{
    m_bCarryCondition = ticked;
    int32_t carried = kNoCondition;
    if (ticked) {
        // Reads the selection held in this object, so the condition must be passed to Select
        // first. Ticking the box with nothing selected, or with the line for no condition, carries
        // nothing.
        const auto found = m_LineToCondition.find(m_Selection[Condition]);
        carried = found != m_LineToCondition.end() ? found->second : kNoCondition;
    }
    GetWizard().m_CurrentCondition = carried;
}

void CWizardEventConfigState::SetAutomatic(bool ticked)
{
    m_bAutomatic = ticked;
    SetButtons(ButtonsWanted());
}

int CWizardEventConfigState::ButtonsWanted() const
{
    const int pageCount = static_cast<int>(GetWizard().GetPages().size());
    // Back is left out when the sheet has a single page. With four pages, places 0 to 2 get Back
    // and Next and place 3 gets Back and Finish.
    const int finish = pageCount > 1 ? (kFinish | kBack) : kFinish;
    if (m_bAutomatic || Position() >= pageCount - 1)
        return finish;
    return kBack | kNext;
}

uint32_t CWizardEventConfigState::GroupAt(List list) const
{
    const auto found = m_LineToGroup.find(m_Selection[list]);
    // Group 0 stands for no selection and is what SaveLink then stores.
    return found != m_LineToGroup.end() ? found->second : 0;
}

void CWizardEventConfigState::SaveLink()
{
    // Only name, groups, scene bytes and condition are written; the action kind of both words is
    // left as it is.
    WizardLink* link = Link();
    if (link == nullptr)
        return;
    link->name = m_Name;
    link->trigger.SetGroup(static_cast<uint16_t>(GroupAt(TriggerGroup)));
    link->action.SetGroup(static_cast<uint16_t>(GroupAt(ActionGroup)));
    link->trigger.SetSceneByte(SceneByte(m_Selection[TriggerBlock], m_Selection[TriggerScene]));
    link->action.SetSceneByte(SceneByte(m_Selection[ActionBlock], m_Selection[ActionScene]));
    const auto found = m_LineToCondition.find(m_Selection[Condition]);
    link->condition = found != m_LineToCondition.end() ? found->second : kNoCondition;
}

int CWizardEventConfigState::OnWizardNext()
{
    // Saved before the base class acts, so whatever the base does next already finds the link up
    // to date.
    SaveLink();
    return CWizardPageState::OnWizardNext();
}

bool CWizardEventConfigState::OnWizardFinish()
{
    SaveLink();
    return CWizardPageState::OnWizardFinish();
}
