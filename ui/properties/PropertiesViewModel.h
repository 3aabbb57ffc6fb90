#pragma once
// What the properties view shows, without a window: the nodes of the
// selection, the grid items made from the properties those nodes supply
// (one item per property, standing for every selected node), the expansion
// and the current item that survive a rebuild, the test for pending edits
// and the text of the copy command.
//
// Every operation on the items holds the view's lock, which the apply worker
// holds for its whole write pass.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExLock.h"
#include "model/PropsItemState.h"
#include "ui/properties/PropertiesSelection.h"
#include "ui/properties/PropertyGridItemFactory.h"

class CPropertyItem;
class CPropertyList;
class CXNode;
class CXTPPropertyGridItem;
class CXTPPropertyGridItemEnum;
// As the node model declares it: the dependency records of NotifyProperty.
using ShowHideVector = std::vector<PropsItemState>;

class CPropertiesViewModel {
public:
    using Items = std::vector<std::unique_ptr<CXTPPropertyGridItem>>;

    // Bits of a property's result word that the items read.
    static constexpr uint32_t kValuesDiffer = 0x4;
    static constexpr uint32_t kValueUnknown = 0x8;
    static constexpr uint32_t kLiveOnly = 0x100;
    static constexpr uint32_t kReadOnly = 0x200;
    static constexpr uint32_t kLiveValue = 0x2000;
    static constexpr uint32_t kValueWithSuffix = 0x100000;
    // Language texts shown in place of a value.
    static constexpr uint32_t kUnknownTextId = 1267;
    static constexpr uint32_t kSuffixTextId = 602;
    // Keys of the network address and mask items that edit as a pair.
    static constexpr uint32_t kAddressKey = 57;
    static constexpr uint32_t kMaskKey = 58;
    // The description of a group: no two groups of the system share one.
    static constexpr uint32_t kGroupDescriptionKey = 6;
    static constexpr uint32_t kDuplicateNameTitleTextId = 1514;
    static constexpr uint32_t kDuplicateNameTextId = 893;
    static constexpr uint32_t kDuplicateNameDetailTextId = 894;

    CPropertiesViewModel();
    CPropertiesViewModel(const CPropertiesViewModel&) = delete;
    CPropertiesViewModel& operator=(const CPropertiesViewModel&) = delete;
    ~CPropertiesViewModel();

    // "m_csProperties": held by every reader and writer of the items.
    CExLock& GetLock() { return m_Lock; }

    // The selection shown from now on (the nodes alive now).
    void SetSelection(const std::vector<CXNode*>& nodes);
    const CPropertiesSelection& GetSelection() const { return m_Selection; }
    // The number of selected nodes when the selection was last set.
    uint32_t GetNodeCount() const { return m_NodeCount; }
    // The system root or the diagnostics node alone is edited even while a
    // long operation runs: its settings are what such an operation may need.
    bool MayEditDuringProgress() const;
    // A long operation runs and the selection is not such a node: the items
    // are read-only and nothing is applied.
    bool ProgressLocksEdits() const;

    // Fills the enumeration items' choices; the lists of the selected nodes
    // unless another filler is given.
    void SetChoicesFiller(std::function<void(CXTPPropertyGridItemEnum&, uint32_t, uint32_t)> filler);

    // What the password items ask of the application (none: they cannot change).
    void SetPasswordPrompt(CGridPropertyPassword::IPrompt* prompt) { m_pPasswordPrompt = prompt; }

    // Makes the items again from the live selected nodes. Expanded and
    // collapsed items, and the current item, are found again by their path.
    void Rebuild();
    // Drops every item (an empty selection shows nothing).
    void ClearItems();

    const Items& GetItems() const { return m_Items; }
    // Counts the times the items were made again or dropped: a window that
    // keeps an item's address keeps the count with it, and an address kept
    // from another count is of an item that is gone.
    uint64_t GetGeneration() const { return m_Generation; }
    // Whether a shown property's value changes by itself, so that the view
    // refreshes it now and then.
    bool HasLiveValue() const { return m_bHasLiveValue; }

    CXTPPropertyGridItem* GetCurrentItem() const { return m_pCurrent; }
    void SetCurrentItem(CXTPPropertyGridItem* item) { m_pCurrent = item; }
    void SetExpanded(CXTPPropertyGridItem& item, bool expanded);

    // Whether there are edits to apply: the text being typed is modified, or
    // a visible item's value changed (an item with children is represented
    // by its children).
    bool CheckGridItemsForChanges(bool editorModified) const;

    // The copy command's text: every visible item, or with selectedOnly the
    // current item and its children (nothing without a current item).
    std::string BuildCopyText(bool selectedOnly) const;

    // A group's description was changed to the name of another group of the
    // local system: the user is told, the item shows the group's own name
    // again and true is answered (the change goes no further).
    bool RefuseDuplicateGroupName(CXTPPropertyGridItem& item);
    // A shown item's value changed: the selected nodes say how the other items
    // follow it (shown or hidden, locked, given a value), and they do.
    void OnItemValueChanged(CXTPPropertyGridItem& item);
    // Every item asks the selected nodes how the others follow it, children
    // before their parent; the records are appended.
    void UpdateDependentProperties(const Items& items, ShowHideVector& dependencies);
    // Only number, bool and choice items lead others.
    void CollectDependencies(const CXTPPropertyGridItem& item, uint32_t key, bool apply, ShowHideVector& dependencies);
    // Every item of the record's key, at any depth, follows the record.
    void ApplyDependencies(const Items& items, const PropsItemState& dependency);

    // The display condition of the index holds for the properties listed so
    // far (an index above the table's last always holds).
    static bool DisplayConditionHolds(uint32_t conditionIndex, const CPropertyList& list);
    // The key type the selected keys share (their kind byte plus 114); -1 when they differ or none is a key.
    int32_t SelectedKeyType() const;
    // The access levels of a property's flags admit the user mode.
    static bool AccessLevelAdmits(uint32_t flags, uint32_t userMode);

    // The path that finds an item again after a rebuild.
    static std::string PathOf(const CXTPPropertyGridItem& item);
    // The item of the path, or null.
    CXTPPropertyGridItem* FindByPath(const std::string& path) const;
    // The first item of the key at any depth, or null.
    CXTPPropertyGridItem* FindByKey(uint32_t key) const;

private:
    // Lists every property the node supports under its categories, for nodes
    // that describe fewer than two groups of their own.
    static void BuildGenericProperties(CXNode& node, CPropertyList& list);
    void BuildPropertiesGrid(CXTPPropertyGridItem* parent, const std::vector<std::unique_ptr<CPropertyItem>>& list,
                             const GridItemContext& context);
    CXTPPropertyGridItem* BuildPropertyItem(CXTPPropertyGridItem* parent, CPropertyItem& property,
                                            const GridItemContext& context);

    mutable CExLock m_Lock{"m_csProperties"};
    CPropertiesSelection m_Selection;
    uint32_t m_NodeCount = 0;
    Items m_Items;
    uint64_t m_Generation = 0;
    CXTPPropertyGridItem* m_pCurrent = nullptr;
    bool m_bHasLiveValue = false;
    // Set for a rebuild while a long operation locks the items.
    bool m_bLockedByProgress = false;
    CXTPPropertyGridItem* m_pPendingAddress = nullptr;
    // Items read-only by their property or the application mode; a
    // dependency never unlocks them.
    std::vector<const CXTPPropertyGridItem*> m_FixedReadOnly;
    std::function<void(CXTPPropertyGridItemEnum&, uint32_t, uint32_t)> m_ChoicesFiller;
    CGridPropertyPassword::IPrompt* m_pPasswordPrompt = nullptr;
};
