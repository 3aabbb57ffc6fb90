/*
 * Translates between one action code and the pair of function and target that the user edits. The
 * static tables drive both directions: DecodeKeyAction splits a stored code for display, and
 * EncodeKeyAction joins the two choices again for GetActionCode. SetActionCode and OnValueChanged
 * both decide through TakesTarget whether the child target item is shown or removed. The choices
 * must have been turned into functions before the item is added to the grid, because
 * OnAddChildItem then selects by function number.
 */
#include "ui/properties/GridPropertyKeyFuncAction.h"

#include <algorithm>
#include <memory>

#include "foundation/Diagnostics.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyKeyFuncTarget.h"

namespace {
constexpr const char* kModule = "GridPropertyKeyFuncAction";

// The codes of the functions that address a group, a block or a scene.
struct TargetCodes {
    int32_t function;
    uint32_t group;
    uint32_t block;
    uint32_t scene;
};

// No code occurs twice here or in the two tables below, which lets decoding stop at the first
// match. A new row must keep that true.
constexpr TargetCodes kTargetCodes[] = {
    {4, 16, 58, 61},  {5, 17, 59, 62},  {6, 18, 60, 63},  {8, 29, 43, 45},  {9, 30, 44, 46},
    {10, 36, 49, 50}, {11, 28, 47, 48}, {12, 37, 54, 55}, {13, 51, 52, 53}, {17, 64, 65, 66},
    {25, 87, 88, 89}, {26, 90, 91, 92}, {27, 93, 94, 95},
};

// The functions of one code: the code, and whether it addresses the group.
struct SingleCode {
    // The group flag is read by decoding alone; encoding gives the same code for whatever target
    // is passed.
    int32_t function;
    uint32_t code;
    bool group;
};

constexpr SingleCode kSingleCodes[] = {
    {0, 34, false}, {1, 14, false}, {2, 15, false}, {3, 67, true},
    {7, 27, false}, {14, 31, false}, {15, 39, false}, {16, 42, false},
};

// Runs of functions whose code is the function plus an offset.
struct CodeRun {
    int32_t first;
    int32_t last;
    int32_t offset;
};

// The runs cover the codes 71 to 77, 99 to 104 and 106 to 120. Function 34 is left out between the
// last two because it marks differing codes and has no code of its own.
constexpr CodeRun kCodeRuns[] = {{18, 24, 53}, {28, 33, 71}, {35, 49, 71}};
} // namespace

CGridPropertyKeyFuncAction::CGridPropertyKeyFuncAction(const std::string& caption, int32_t actionCode, int32_t keyType)
    : CXTPPropertyGridItemEnum(caption, -1), m_ActionCode(actionCode), m_KeyType(keyType)
{
}

// Functions 25 to 27 have target codes in the table but get no target item, so GetActionCode
// encodes them with target 0.
bool CGridPropertyKeyFuncAction::TakesTarget(int32_t function)
{
    switch (function) {
    case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 17:
        return true;
    default:
        return false;
    }
}

uint32_t CGridPropertyKeyFuncAction::EncodeKeyAction(int32_t function, int32_t target)
{
    for (const TargetCodes& row : kTargetCodes) {
        if (row.function != function)
            continue;
        // The scene-recall functions take any other target for the group.
        if (function >= 25 && function <= 27 && target != CGridPropertyKeyFuncTarget::kBlock &&
            target != CGridPropertyKeyFuncTarget::kScene)
            target = CGridPropertyKeyFuncTarget::kGroup;
        // Function 4 with the block target gives 58. Function 25 with target 0 was turned into a
        // group target above and gives 87; function 4 with target 0 gives kNoActionCode.
        switch (target) {
        case CGridPropertyKeyFuncTarget::kGroup: return row.group;
        case CGridPropertyKeyFuncTarget::kBlock: return row.block;
        case CGridPropertyKeyFuncTarget::kScene: return row.scene;
        default: return kNoActionCode;
        }
    }
    for (const SingleCode& row : kSingleCodes) {
        if (row.function == function)
            return row.code;
    }
    for (const CodeRun& run : kCodeRuns) {
        // Function 20 lies in the first run and gives 20 + 53 = 73.
        if (function >= run.first && function <= run.last)
            return static_cast<uint32_t>(function + run.offset);
    }
    ReportAssert(kModule, __LINE__);
    return kNoActionCode;
}

void CGridPropertyKeyFuncAction::DecodeKeyAction(int32_t actionCode, int32_t& function, int32_t& target)
{
    // This is tested before the cast below, which would turn -1 into a large unsigned code.
    if (actionCode == kMixedActions) {
        function = kMixedFunction;
        target = 0;
        return;
    }
    const auto code = static_cast<uint32_t>(actionCode);
    for (const TargetCodes& row : kTargetCodes) {
        // The column that holds the code tells the target: 61 stands in the scene column of
        // function 4. The value 0 means not in this row, which works because the real targets
        // start at 1.
        const int32_t found = code == row.group   ? CGridPropertyKeyFuncTarget::kGroup
                              : code == row.block ? CGridPropertyKeyFuncTarget::kBlock
                              : code == row.scene ? CGridPropertyKeyFuncTarget::kScene
                                                  : 0;
        if (found != 0) {
            function = row.function;
            target = found;
            return;
        }
    }
    for (const SingleCode& row : kSingleCodes) {
        if (row.code == code) {
            function = row.function;
            target = row.group ? CGridPropertyKeyFuncTarget::kGroup : 0;
            return;
        }
    }
    for (const CodeRun& run : kCodeRuns) {
        // The limits are shifted by the offset to compare codes with codes: 73 lies within 71 to
        // 77 and gives function 20.
        if (actionCode >= run.first + run.offset && actionCode <= run.last + run.offset) {
            function = actionCode - run.offset;
            target = CGridPropertyKeyFuncTarget::kGroup;
            return;
        }
    }
}

// Several codes can share a function: 16, 58 and 61 all decode to function 4, so the first of them
// in the list supplies the caption and the others are skipped.
void CGridPropertyKeyFuncAction::TakeChoicesAsFunctions()
{
    // The list is copied because it is emptied on the next line and read afterwards.
    const std::vector<PropertyGridChoice> codes = GetChoices();
    RemoveAllChoices();
    std::vector<int32_t> taken;
    for (const PropertyGridChoice& choice : codes) {
        // DecodeKeyAction leaves its outputs alone for an unknown code, so a start value that is
        // no function reveals that case.
        constexpr int32_t kNone = -2;
        int32_t function = kNone;
        int32_t target = 0;
        DecodeKeyAction(choice.data, function, target);
        if (function == kNone || function == kMixedFunction ||
            std::find(taken.begin(), taken.end(), function) != taken.end())
            continue;
        taken.push_back(function);
        AddChoice(choice.caption, function);
    }
}

// The constructor just stores the code; showing it waits until here because it may add a child
// item.
void CGridPropertyKeyFuncAction::OnAddChildItem()
{
    CXTPPropertyGridItemEnum::OnAddChildItem();
    SetActionCode(m_ActionCode);
}

void CGridPropertyKeyFuncAction::SetActionCode(int32_t actionCode)
{
    // Both start at 0, so a code that no function has is shown as function 0 without a target.
    int32_t function = 0;
    int32_t target = 0;
    DecodeKeyAction(actionCode, function, target);
    // Stored before ShowTarget is called, which decodes m_ActionCode again to find the target.
    m_ActionCode = actionCode;
    if (function == kMixedFunction) {
        SetValueAndDefault(GridItemText::Lang(GridItemText::kMultipleValuesTextId));
    } else {
        // The stored code is what the item starts from, so it shows no change.
        SetEnum(function);
        SetDefaultValue(GetValue());
    }
    if (actionCode != kMixedActions && TakesTarget(function))
        ShowTarget(false);
    else
        RemoveTarget();
}

// With keepCurrent the user has changed the function, so an existing target stays as chosen and a
// new one starts at the group. Without it the target comes from the stored code.
void CGridPropertyKeyFuncAction::ShowTarget(bool keepCurrent)
{
    bool created = false;
    if (m_pTarget == nullptr) {
        m_pTarget = static_cast<CGridPropertyKeyFuncTarget*>(
            AddChildItem(std::make_unique<CGridPropertyKeyFuncTarget>(0)));
        created = true;
    }
    int32_t target = 0;
    if (keepCurrent) {
        target = created ? CGridPropertyKeyFuncTarget::kGroup : m_pTarget->GetEnum();
    } else {
        int32_t function = 0;
        DecodeKeyAction(m_ActionCode, function, target);
    }
    m_pTarget->SetEnum(target);
    // A new target starts with its value as default. One that already existed keeps its default,
    // so the user's earlier choice still counts as a change.
    if (created)
        m_pTarget->SetDefaultValue(m_pTarget->GetValue());
    Expand();
}

void CGridPropertyKeyFuncAction::RemoveTarget()
{
    if (m_pTarget == nullptr)
        return;
    // The grid's rows may still point at it until they are rebuilt.
    if (std::unique_ptr<CXTPPropertyGridItem> removed = RemoveChildItem(m_pTarget))
        m_Retired.push_back(std::move(removed));
    // A later ShowTarget creates a new item; retired ones are not used again.
    m_pTarget = nullptr;
}

void CGridPropertyKeyFuncAction::OnValueChanged(const std::string& value)
{
    // The base goes first so that GetEnum below returns the newly chosen function.
    CXTPPropertyGridItemEnum::OnValueChanged(value);
    if (TakesTarget(GetEnum()))
        ShowTarget(true);
    else
        RemoveTarget();
}

bool CGridPropertyKeyFuncAction::IsValueChanged() const
{
    // The target is part of the same action code, so changing it alone changes this item as well.
    if (m_pTarget != nullptr && m_pTarget->IsValueChanged())
        return true;
    return CXTPPropertyGridItemEnum::IsValueChanged();
}

uint32_t CGridPropertyKeyFuncAction::GetActionCode() const
{
    return EncodeKeyAction(GetEnum(), m_pTarget != nullptr ? m_pTarget->GetEnum() : 0);
}
