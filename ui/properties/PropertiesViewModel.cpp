/*
 * Turns the selected nodes' properties into a tree of grid items and answers questions about that
 * tree: what was edited, what to copy, which items depend on others. Rebuild drives it: the nodes
 * fill one merged property list, the list becomes items, and the dependencies then hide, lock or
 * set items. The tree, the current item and the read-only record are shared state under m_Lock.
 * Where several locks are needed they are taken in the order m_Lock, global node lock, single
 * node's lock. Raw item pointers last only until the next ClearItems or Rebuild.
 */
#include "ui/properties/PropertiesViewModel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "devices/KeyBase.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "system/XDomain.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/PropertyEnumConstraints.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/XTPPropertyGridItem.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"

namespace {

// An id with all bits set means, like 0, that the item has no key; PathStep then falls back to the
// caption.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;
// The generic builder asks for the keys up to this one.
constexpr uint32_t kLastGenericKey = 809;
// Bit 0 of a property's flags: a category is shown.
constexpr uint32_t kCategoryShown = 0x1;
// Bits 24 to 28 of a property's flags; AccessLevelAdmits compares them as one pattern.
constexpr uint32_t kAccessLevelMask = 0x1F000000;

// The value of a listed property read by its length; false for other lengths.
bool ReadConditionValue(const CPropertyItem& property, uint32_t& value)
{
    // The bytes are copied rather than read through a wider pointer, as the buffer need not be
    // aligned. For lengths other than 1, 2 and 4 the caller's value stays untouched.
    const auto* bytes = static_cast<const uint8_t*>(property.GetValue());
    switch (property.GetSize()) {
    case 1:
        value = bytes[0];
        return true;
    case 2: {
        uint16_t word = 0;
        std::memcpy(&word, bytes, sizeof(word));
        value = word;
        return true;
    }
    case 4:
        std::memcpy(&value, bytes, sizeof(value));
        return true;
    default:
        return false;
    }
}

bool HasDefinition(const PropertyDescriptor* descriptor)
{
    // A key counts as undefined when it has no descriptor or when all three words of its
    // descriptor are zero.
    return descriptor != nullptr && (descriptor->word0 | descriptor->word1 | descriptor->word2) != 0;
}

// An item counts as found again by its key; items without a key of their own
// by their caption.
std::string PathStep(const CXTPPropertyGridItem& item)
{
    // The prefixes keep the two kinds apart: key 12 gives "k12", while a caption "12" gives "c12".
    if (item.GetID() != 0 && item.GetID() != kNoKey)
        return "k" + std::to_string(item.GetID());
    return "c" + item.GetCaption();
}

// Must run while the old items still exist, as the paths are read from them. Only items with
// children are recorded; when two share a path, the later one wins.
void RecordExpansion(const CPropertiesViewModel::Items& items, std::map<std::string, bool>& expansion)
{
    for (const auto& item : items) {
        if (!item->GetChildren().empty())
            expansion[CPropertiesViewModel::PathOf(*item)] = item->IsExpanded();
        RecordExpansion(item->GetChildren(), expansion);
    }
}

// An item whose path was not recorded, such as a category that is new to the grid, keeps the state
// it was built with.
void RestoreExpansion(const CPropertiesViewModel::Items& items, const std::map<std::string, bool>& expansion)
{
    for (const auto& item : items) {
        const auto found = expansion.find(CPropertiesViewModel::PathOf(*item));
        if (found != expansion.end()) {
            if (found->second)
                item->Expand();
            else
                item->Collapse();
        }
        RestoreExpansion(item->GetChildren(), expansion);
    }
}

// True as soon as one visible item differs from its default. For an item with children the
// children decide, apart from the enum case below.
bool AnyChanged(const CPropertiesViewModel::Items& items)
{
    for (const auto& item : items) {
        // Skipping a hidden item skips its whole subtree, so an edit below a hidden category does
        // not count as pending.
        if (item->IsHidden())
            continue;
        if (!item->GetChildren().empty()) {
            if (AnyChanged(item->GetChildren()))
                return true;
            // A choice of its own above the children (a key's function over
            // its target) changes without them.
            if (dynamic_cast<const CXTPPropertyGridItemEnum*>(item.get()) != nullptr && item->IsValueChanged())
                return true;
        } else if (item->IsValueChanged()) {
            return true;
        }
    }
    return false;
}

// Makes a value fit between quotes on one line: quotes are doubled and each CR LF pair becomes a
// dash, so a"b, CR LF, c turns into a""b - c. A lone CR or LF is kept.
std::string QuotedValue(const std::string& value)
{
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"') {
            text += "\"\"";
        } else if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            text += " - ";
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

// Writes one line per item: a tab for each level, the quoted caption, a tab, the quoted value. A
// read-only item Port with value 80 at level 1 gives a tab, "Port (r)", a tab and "80". A hidden
// item leaves out its children too.
void AppendCopyText(const CXTPPropertyGridItem& item, size_t level, std::string& text)
{
    if (item.IsHidden())
        return;
    text.append(level, '\t');
    text += '"';
    text += item.GetCaption();
    if (item.GetReadOnly())
        text += " (r)";
    text += "\"\t\"";
    // The shown text: a password is copied masked, as the grid shows it.
    text += QuotedValue(item.GetDisplayValue());
    text += "\"\n";
    for (const auto& child : item.GetChildren())
        AppendCopyText(*child, level + 1, text);
}

// Depth first, with a parent tested before its children, and the first match wins. The result is
// borrowed from the tree and dies with it; null when nothing matches.
CXTPPropertyGridItem* FindIn(const CPropertiesViewModel::Items& items, const std::function<bool(const CXTPPropertyGridItem&)>& match)
{
    for (const auto& item : items) {
        if (match(*item))
            return item.get();
        if (CXTPPropertyGridItem* found = FindIn(item->GetChildren(), match))
            return found;
    }
    return nullptr;
}

} // namespace

// The default filler captures this and reads the selection when it is called, so a copy of it must
// not outlive the model.
CPropertiesViewModel::CPropertiesViewModel()
    : m_ChoicesFiller([this](CXTPPropertyGridItemEnum& item, uint32_t listId, uint32_t rawValue) {
          CPropertyEnumConstraints::AddEnumConstraints(&item, listId, rawValue, &m_Selection);
      })
{
}
CPropertiesViewModel::~CPropertiesViewModel() = default;

void CPropertiesViewModel::SetSelection(const std::vector<CXNode*>& nodes)
{
    // Rebuild reads the selection and the count under the same lock and so sees a matching pair.
    // The items still show the previous selection until Rebuild runs.
    CCSLockGuard lock(&m_Lock, "CPropertiesView::RebuildNodeList");
    m_Selection.Assign(nodes);
    m_NodeCount = static_cast<uint32_t>(m_Selection.GetCount());
}

void CPropertiesViewModel::SetChoicesFiller(std::function<void(CXTPPropertyGridItemEnum&, uint32_t, uint32_t)> filler)
{
    // Takes effect with the next Rebuild, which hands the filler on in its context. No lock is
    // taken here.
    m_ChoicesFiller = std::move(filler);
}

// Walks up from the item and puts each parent's step in front, giving for example
// "k5/cGeneral/k12". Steps made from captions change with the caption, so such items are not found
// again after their text changes.
std::string CPropertiesViewModel::PathOf(const CXTPPropertyGridItem& item)
{
    std::string path = PathStep(item);
    for (const CXTPPropertyGridItem* parent = item.GetParentItem(); parent != nullptr;
         parent = parent->GetParentItem())
        path = PathStep(*parent) + "/" + path;
    return path;
}

// Takes no lock itself; Rebuild calls it with m_Lock held. A path is built for each item visited,
// so the cost grows with the size and depth of the tree.
CXTPPropertyGridItem* CPropertiesViewModel::FindByPath(const std::string& path) const
{
    return FindIn(m_Items, [&path](const CXTPPropertyGridItem& item) { return PathOf(item) == path; });
}

// When several items carry the key, the first one in depth-first order is returned.
CXTPPropertyGridItem* CPropertiesViewModel::FindByKey(uint32_t key) const
{
    return FindIn(m_Items, [key](const CXTPPropertyGridItem& item) { return item.GetID() == key; });
}

void CPropertiesViewModel::SetExpanded(CXTPPropertyGridItem& item, bool expanded)
{
    // Rebuild records and restores the expansion under this lock, so a change made here falls
    // wholly before or after a rebuild.
    CCSLockGuard lock(&m_Lock, "CPropertiesView::SetExpanded");
    if (expanded)
        item.Expand();
    else
        item.Collapse();
}

void CPropertiesViewModel::ClearItems()
{
    CCSLockGuard lock(&m_Lock, "CPropertiesView::DoUpdatePropertyGridContent");
    // The raw pointers are dropped before m_Items.clear() destroys the items they point to. The
    // generation then changes, so a number remembered from before no longer matches.
    m_pCurrent = nullptr;
    m_pPendingAddress = nullptr;
    m_bHasLiveValue = false;
    m_FixedReadOnly.clear();
    m_Items.clear();
    ++m_Generation;
}

bool CPropertiesViewModel::MayEditDuringProgress() const
{
    // Only a selection of exactly one node, of one of these two kinds, stays editable while a long
    // operation runs.
    return m_Selection.IsSingleSelectionOfKind(SF_Root) || m_Selection.IsSingleSelectionOfKind(SF_Diagnostics);
}

bool CPropertiesViewModel::ProgressLocksEdits() const
{
    return GetProgressInfo().IsBusy() && !MayEditDuringProgress();
}

void CPropertiesViewModel::Rebuild()
{
    DIAG_LOG(DF_UI | 0x800000, DL_DETAIL, 0, "DoUpdatePropertyGridContent()");
    CCSLockGuard lock(&m_Lock, "CPropertiesView::DoUpdatePropertyGridContent");
    // Decided once, so that all items of this build get the same answer even if the operation ends
    // meanwhile.
    m_bLockedByProgress = ProgressLocksEdits();

    // Expansion and current item are saved as paths, because the items themselves are destroyed
    // below.
    std::map<std::string, bool> expansion;
    RecordExpansion(m_Items, expansion);
    const std::string current = m_pCurrent != nullptr ? PathOf(*m_pCurrent) : std::string();
    m_pCurrent = nullptr;
    m_pPendingAddress = nullptr;
    m_bHasLiveValue = false;
    m_FixedReadOnly.clear();
    m_Items.clear();
    ++m_Generation;

    // What the item factory needs besides the property itself. It refers to m_Items and to this
    // model, and is used only within this call.
    GridItemContext context;
    context.selectedNodeCount = m_NodeCount;
    context.topLevel = &m_Items;
    context.addChoices = m_ChoicesFiller;
    context.passwordPrompt = m_pPasswordPrompt;
    context.keyType = [this] { return SelectedKeyType(); };
    {
        // The nodes merge their properties into one list: a property met again
        // is compared with the first node's value and marked when it differs.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::DoUpdatePropertyGridContent");
        // The global lock is held from here until the dependencies are applied, so the live nodes
        // fetched below serve the whole build.
        CPropertyList list;
        const std::vector<CXNode*> nodes = m_Selection.LiveNodes();
        // Each node is read under its own lock too: its queue thread changes it under that lock alone.
        for (CXNode* node : nodes) {
            CCSLockGuard nodeLock(node->GetLock(), "CPropertiesView::DoUpdatePropertyGridContent");
            node->BuildProperties(list);
        }
        // With no more than one entry the nodes have contributed next to nothing of their own, and
        // the generic builder adds properties from the definition table to the same list.
        if (list.GetCount() < 2) {
            for (CXNode* node : nodes) {
                CCSLockGuard nodeLock(node->GetLock(), "CPropertiesView::DoUpdatePropertyGridContent");
                BuildGenericProperties(*node, list);
            }
        }
        BuildPropertiesGrid(nullptr, list.GetItems(), context);
        // The dependencies of all items are gathered before the first is applied, so every item's
        // value is read as built and not as another dependency left it.
        ShowHideVector dependencies;
        UpdateDependentProperties(m_Items, dependencies);
        for (const PropsItemState& dependency : dependencies)
            ApplyDependencies(m_Items, dependency);
    }

    // Comes after the build because BuildPropertyItem expands each category; a category the user
    // had collapsed is closed again here.
    RestoreExpansion(m_Items, expansion);
    // The current item becomes null if its path no longer exists.
    if (!current.empty())
        m_pCurrent = FindByPath(current);
}

void CPropertiesViewModel::BuildPropertiesGrid(CXTPPropertyGridItem* parent,
                                               const std::vector<std::unique_ptr<CPropertyItem>>& list,
                                               const GridItemContext& context)
{
    // Only categories and sub-categories come back from BuildPropertyItem as non-null, so the
    // descent stops at any other item and its property's children are not built here.
    for (const auto& property : list) {
        if (CXTPPropertyGridItem* item = BuildPropertyItem(parent, *property, context))
            BuildPropertiesGrid(item, property->GetChildren(), context);
    }
}

// Creates one item and sets its text, read-only and hidden state. The result tells the caller
// whether to descend: the item for a category or sub-category, otherwise null, even though an item
// was created.
CXTPPropertyGridItem* CPropertiesViewModel::BuildPropertyItem(CXTPPropertyGridItem* parent, CPropertyItem& property,
                                                              const GridItemContext& context)
{
    const uint32_t flags = property.GetResult();
    // Such a property gets no item at all unless the application root exists and is live.
    if ((flags & kLiveOnly) != 0) {
        CXNode* root = CXNode::GetAppRoot();
        if (root == nullptr || !root->IsLive())
            return nullptr;
    }
    const uint16_t type = property.GetEditorKind();
    CXTPPropertyGridItem* item = nullptr;
    if (parent == nullptr && type == PUI_SubCategory) {
        // The nodes open their properties with a sub-category; at the top of
        // the grid it stands as a category of its own.
        auto category = std::make_unique<CXTPPropertyGridItemCategory>(
            PropertyGridItemFactory::CategoryCaption(property.GetCaption(), context.selectedNodeCount));
        category->SetID(property.GetID());
        // The editor kind goes into the high 16 bits and the size into the low 16. The size is
        // capped so that it cannot spill into the kind: 70000 is stored as 65535.
        category->SetItemData((static_cast<uint32_t>(type) << 16) | std::min<uint32_t>(property.GetSize(), 0xFFFF));
        m_Items.push_back(std::move(category));
        item = m_Items.back().get();
    } else {
        item = PropertyGridItemFactory::CreateGridItem(parent, property, context);
    }
    if (item == nullptr)
        return nullptr;

    // A shown text that stands for no value of its own is also the default,
    // so that the item counts as unchanged until it is edited.
    if ((flags & kValuesDiffer) != 0)
        item->SetValueAndDefault(GridItemText::Lang(GridItemText::kMultipleValuesTextId));
    else if ((flags & kValueUnknown) != 0)
        item->SetValueAndDefault(GridItemText::Lang(kUnknownTextId));
    else if ((flags & kValueWithSuffix) != 0)
        item->SetValueAndDefault(item->GetValue() + " " + GridItemText::Lang(kSuffixTextId));

    // An item locked for one of these reasons is also remembered in m_FixedReadOnly, since
    // ApplyDependencies would otherwise make it editable again when a dependency reports it as not
    // read-only.
    if ((flags & kReadOnly) != 0 || GetApplicationState().GetLiveApplicationMode() == 1 || m_bLockedByProgress) {
        item->SetReadOnly(true);
        m_FixedReadOnly.push_back(item);
    }
    if (!property.IsVisible())
        item->SetHidden(true);

    // Pairs an address with the mask that follows it in the list. The address waits in
    // m_pPendingAddress until a mask arrives; a second address before that replaces the first, and
    // a mask without a waiting address stays unpaired.
    if (property.GetID() == kAddressKey) {
        m_pPendingAddress = item;
    } else if (property.GetID() == kMaskKey && m_pPendingAddress != nullptr) {
        auto* address = dynamic_cast<CGridPropertyIPv4*>(m_pPendingAddress);
        auto* mask = dynamic_cast<CGridPropertyIPv4*>(item);
        if (address != nullptr && mask != nullptr)
            address->SetPartner(mask);
        m_pPendingAddress = nullptr;
    }

    if (type == PUI_Category || type == PUI_SubCategory) {
        item->Expand();
        return item;
    }
    // One such item is enough to set the flag for the whole grid; it is cleared only by the next
    // clear or rebuild.
    if ((flags & kLiveValue) != 0)
        m_bHasLiveValue = true;
    return nullptr;
}

bool CPropertiesViewModel::CheckGridItemsForChanges(bool editorModified) const
{
    // Text typed into an open editor has not reached its item yet, so the caller reports it and
    // the tree need not be searched.
    if (editorModified)
        return true;
    CCSLockGuard lock(&m_Lock, "CPropertiesView::CheckGridItemsForChanges");
    return AnyChanged(m_Items);
}

std::string CPropertiesViewModel::BuildCopyText(bool selectedOnly) const
{
    CCSLockGuard lock(&m_Lock, "CPropertiesView::OnCopy");
    std::string text;
    // The current item is copied with its children, starting without indentation wherever it
    // stands in the tree. Without a current item the text is empty.
    if (selectedOnly) {
        if (m_pCurrent != nullptr)
            AppendCopyText(*m_pCurrent, 0, text);
        return text;
    }
    for (const auto& item : m_Items)
        AppendCopyText(*item, 0, text);
    return text;
}

// Walks the definition table in key order. A category key opens a group, and the keys after it
// belong to that group until the next category. Properties before the first category, or under one
// that is not shown for this node, are left out.
void CPropertiesViewModel::BuildGenericProperties(CXNode& node, CPropertyList& list)
{
    const uint32_t userMode = GetApplicationState().GetUserMode();
    CPropertyItem* category = nullptr;
    bool categoryShown = false;
    for (uint32_t key = 0; key <= kLastGenericKey; ++key) {
        const PropertyDescriptor* descriptor = GetPropertyDefinition(key);
        // Called without buffers, so only the result's bit 0 matters here: a key for which the
        // node does not set it is skipped.
        if (!HasDefinition(descriptor) || (node.GetProperty(key, nullptr, nullptr, false) & 1) == 0)
            continue;
        // The low 12 bits of the first word are the index where the property's display conditions
        // start.
        const uint32_t condition = descriptor->word0 & 0xFFF;
        if (descriptor->GetEditorKind() == PUI_Category) {
            if (category != nullptr)
                list.EndGroup();
            category = node.AddPropertyByKey(list, key, 0);
            // The previous group is already closed and category is now null, so the keys up to the
            // next category are skipped and EndGroup is not called for a group that never began.
            if (category == nullptr) {
                categoryShown = false;
                continue;
            }
            categoryShown = (category->GetResult() & kCategoryShown) != 0 && DisplayConditionHolds(condition, list);
            // A category one node hides stays hidden for the selection.
            category->SetVisible(category->IsVisible() && categoryShown);
            list.BeginGroup(category);
        } else if (category != nullptr && categoryShown) {
            CPropertyItem* property = node.AddPropertyByKey(list, key, 0);
            if (property == nullptr)
                continue;
            // The condition looks up other properties in the list as filled so far, so it sees
            // those with lower keys and whatever earlier nodes added.
            const bool shown =
                DisplayConditionHolds(condition, list) && AccessLevelAdmits(property->GetResult(), userMode);
            // Combined with the present state, so a property that one node has hidden is not shown
            // again by a later node.
            property->SetVisible(property->IsVisible() && shown);
        }
    }
    // Closes the last group, which no further category key would end.
    if (category != nullptr)
        list.EndGroup();
}

// The type shared by all selected key nodes, or -1 when they differ or there are none; other nodes
// are passed over. Called through the context during a rebuild, it takes the global lock a second
// time on the same thread, so that lock must allow re-entry.
int32_t CPropertiesViewModel::SelectedKeyType() const
{
    constexpr int32_t kFirstKeyType = 114;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::CreateGridItem:PUI_KeyMode");
    int32_t shared = -1;
    bool first = true;
    for (CXNode* node : m_Selection.LiveNodes()) {
        const auto* key = dynamic_cast<const CKeyBase*>(node);
        if (key == nullptr)
            continue;
        // The type is the low byte of the kind word moved up by 114, so a low byte of 3 gives 117.
        const int32_t type = static_cast<int32_t>(key->GetKeyData(CKeyBase::kKindWord) & 0xFF) + kFirstKeyType;
        if (!first && type != shared)
            return -1;
        shared = type;
        first = false;
    }
    return shared;
}

// Conditions stand in consecutive entries, linked while more is set, and all of them must hold. An
// entry whose property is not in the list is passed over, and an index without an entry ends the
// chain as fulfilled.
bool CPropertiesViewModel::DisplayConditionHolds(uint32_t conditionIndex, const CPropertyList& list)
{
    for (uint32_t index = conditionIndex;; ++index) {
        const PropertyDisplayCondition* condition = GetPropertyDisplayCondition(index);
        if (condition == nullptr)
            return true;
        if (const CPropertyItem* other = list.Find(condition->key)) {
            uint32_t value = 0;
            // A listed value of an unreadable length fails the condition instead of being ignored.
            if (!ReadConditionValue(*other, value))
                return false;
            const bool accepted =
                std::find(std::begin(condition->values), std::end(condition->values), value) !=
                std::end(condition->values);
            // Without negate the value must be among those listed, with negate it must not be. For
            // a listed value 2 and a property value of 2, a plain entry holds and a negated one
            // fails.
            if (accepted == condition->negate)
                return false;
        }
        if (!condition->more)
            return true;
    }
}

// The more bits the pattern has, the lower the mode it asks for. With 0x1C000000 a user mode of
// 0x8000000 passes, being at least 0x4000000; with 0x10000000 the same mode fails. Any pattern not
// listed, including none, admits everyone.
bool CPropertiesViewModel::AccessLevelAdmits(uint32_t flags, uint32_t userMode)
{
    switch (flags & kAccessLevelMask) {
    case 0x10000000: return userMode >= 0x10000000;
    case 0x18000000: return userMode >= 0x8000000;
    case 0x1C000000: return userMode >= 0x4000000;
    case 0x1E000000: return userMode >= 0x2000000;
    default: return true;
    }
}

// True means the typed name belongs to another group, the user was told and the item shows the
// group's own name again. False leaves the item as it is, also when the check does not apply. Only
// the first selected node is looked at.
bool CPropertiesViewModel::RefuseDuplicateGroupName(CXTPPropertyGridItem& item)
{
    if (item.GetID() != kGroupDescriptionKey || m_Selection.IsEmpty())
        return false;
    std::string name;
    std::string ownName;
    {
        CCSLockGuard lock(&m_Lock, "CPropertiesView::OnGridNotify");
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::OnGridNotify");
        CXNode* first = CPropertiesSelection::Resolve(m_Selection.GetRefs().front());
        if (first == nullptr) {
            ReportAssert("PropertiesView", __LINE__);
            return false;
        }
        auto* group = dynamic_cast<CXGroup*>(first);
        if (group == nullptr)
            return false;
        name = item.GetValue();
        // Only the local copy used for the search and the message is trimmed, not the item's
        // value. A name made of blanks alone becomes empty.
        const size_t begin = name.find_first_not_of(" \f\n\r\t\v");
        const size_t end = name.find_last_not_of(" \f\n\r\t\v");
        name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
        auto* groups = dynamic_cast<CXGroups*>(GetLocalNode().GetGroupsContainer());
        if (groups == nullptr)
            return false;
        const CXGroup* holder = groups->GetGroupFromDescription(name, false, false);
        // Finding the group itself is no conflict: its name was simply left or typed again.
        if (holder == nullptr || holder == group)
            return false;
        // Copied while the locks are held, because the group may change or go away while the
        // message is open.
        ownName = group->GetName();
    }
    // The question is shown without the locks, so that the model goes on meanwhile.
    std::string instruction = GetLang().GetText(kDuplicateNameTextId);
    // Only the first placeholder is replaced; a text without one is shown unchanged.
    if (const size_t placeholder = instruction.find("%s"); placeholder != std::string::npos)
        instruction.replace(placeholder, 2, name);
    GetUserDialogs().Ask(instruction + "\n" + GetLang().GetText(kDuplicateNameDetailTextId),
                         GetLang().GetText(kDuplicateNameTitleTextId), DialogIcon::Warning, DB_OK, DA_OK);
    CCSLockGuard lock(&m_Lock, "CPropertiesView::OnGridNotify");
    item.SetValue(ownName);
    return true;
}

// Unlike Rebuild, this passes apply as true to the nodes, and it starts from the edited item
// alone. The resulting states can concern items anywhere in the tree, so each is applied from the
// top.
void CPropertiesViewModel::OnItemValueChanged(CXTPPropertyGridItem& item)
{
    CCSLockGuard lock(&m_Lock, "CPropertiesView::OnGridNotify");
    ShowHideVector dependencies;
    CollectDependencies(item, item.GetID(), true, dependencies);
    for (const PropsItemState& dependency : dependencies)
        ApplyDependencies(m_Items, dependency);
}

// Children are collected before their parent, so when both affect the same item the parent's entry
// is applied later and wins. The recursion takes m_Lock again at each level, which needs a lock
// that the same thread may re-enter.
void CPropertiesViewModel::UpdateDependentProperties(const Items& items, ShowHideVector& dependencies)
{
    CCSLockGuard lock(&m_Lock, "CPropertiesView::UpdateDependentProperties");
    for (const auto& item : items) {
        UpdateDependentProperties(item->GetChildren(), dependencies);
        CollectDependencies(*item, item->GetID(), false, dependencies);
    }
}

// Reads the item's value as an unsigned number and lets each live selected node add its
// dependencies to the one vector. A number of -1 is passed as 0xFFFFFFFF and a checked box as 1.
// Items of other kinds have no dependencies.
void CPropertiesViewModel::CollectDependencies(const CXTPPropertyGridItem& item, uint32_t key, bool apply,
                                               ShowHideVector& dependencies)
{
    uint32_t value = 0;
    switch (item.GetGeneralType()) {
    case PUI_Number:
        if (const auto* number = dynamic_cast<const CXTPPropertyGridItemNumber*>(&item))
            value = static_cast<uint32_t>(number->GetNumber());
        else
            return;
        break;
    case PUI_Bool:
        if (const auto* flag = dynamic_cast<const CXTPPropertyGridItemBool*>(&item))
            value = flag->GetBool() ? 1 : 0;
        else
            return;
        break;
    case PUI_Enum:
    case PUI_KeyMode:
        if (const auto* choice = dynamic_cast<const CXTPPropertyGridItemEnum*>(&item))
            value = static_cast<uint32_t>(choice->GetEnum());
        else
            return;
        break;
    default:
        return;
    }
    m_Selection.ForEachLiveNode("CPropertiesView::CollectDependencies",
                                [&](CXNode& node) { node.NotifyProperty(key, value, apply, dependencies); });
}

// Goes through the whole tree, as several items may carry the same id. A value set here is not
// followed up by this method: the dependencies of the changed item are not collected in turn.
void CPropertiesViewModel::ApplyDependencies(const Items& items, const PropsItemState& dependency)
{
    const bool liveMode = GetApplicationState().GetLiveApplicationMode() != 0;
    for (const auto& item : items) {
        if (item->GetID() == dependency.id) {
            item->SetHidden(!dependency.show);
            const bool fixed = std::find(m_FixedReadOnly.begin(), m_FixedReadOnly.end(), item.get()) !=
                               m_FixedReadOnly.end();
            // A dependency can add the read-only state but not lift one that has another cause.
            item->SetReadOnly(dependency.readOnly || liveMode || fixed);
            // The value is converted to the item's own class; an item that is neither a choice, a
            // flag nor a number keeps its value.
            if (dependency.setValue) {
                if (auto* choice = dynamic_cast<CXTPPropertyGridItemEnum*>(item.get()))
                    choice->SetEnum(static_cast<int32_t>(dependency.value));
                else if (auto* flag = dynamic_cast<CXTPPropertyGridItemBool*>(item.get()))
                    flag->SetBool(dependency.value != 0);
                else if (auto* number = dynamic_cast<CXTPPropertyGridItemNumber*>(item.get()))
                    number->SetNumber(static_cast<int32_t>(dependency.value));
            }
        }
        ApplyDependencies(item->GetChildren(), dependency);
    }
}
