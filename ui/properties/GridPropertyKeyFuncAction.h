#pragma once
// A key's action code as a function (the enumeration's data word) and, for
// the functions that can address a group, a block or a scene, a target item
// below it. The choices are the key functions, named by the actions of the
// list the creator adds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyKeyFuncTarget;

class CGridPropertyKeyFuncAction : public CXTPPropertyGridItemEnum {
public:
    // The action code of keys whose codes differ.
    static constexpr int32_t kMixedActions = -1;
    // The function that marks differing codes, and the code of "no action"
    // that an unknown function gives.
    static constexpr int32_t kMixedFunction = 34;
    static constexpr uint32_t kNoActionCode = 35;

    CGridPropertyKeyFuncAction(const std::string& caption, int32_t actionCode, int32_t keyType);

    // The action code of a function and a target (1 group, 2 block, 3 scene);
    // an unknown function is reported as an assertion and gives kNoActionCode.
    static uint32_t EncodeKeyAction(int32_t function, int32_t target);
    // The function and target of an action code; a code no function has
    // leaves both as they were. -1 gives kMixedFunction.
    static void DecodeKeyAction(int32_t actionCode, int32_t& function, int32_t& target);
    static bool TakesTarget(int32_t function);

    // The choices added by the creator name action codes, as the lists of
    // the other action items do; this item chooses functions, so each choice
    // becomes its code's function (the first of a function kept, a code of
    // no function dropped).
    void TakeChoicesAsFunctions();
    void SetActionCode(int32_t actionCode);
    uint32_t GetActionCode() const;
    CGridPropertyKeyFuncTarget* GetTarget() const { return m_pTarget; }
    // The selected keys' shared type, as the creator gave it.
    int32_t GetKeyType() const { return m_KeyType; }

    void OnValueChanged(const std::string& value) override;
    bool IsValueChanged() const override;
    void OnAddChildItem() override;

private:
    void ShowTarget(bool keepCurrent);
    void RemoveTarget();

    int32_t m_ActionCode;
    int32_t m_KeyType;
    CGridPropertyKeyFuncTarget* m_pTarget = nullptr;
    // Targets taken away, kept while the item lives.
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_Retired;
};
