#pragma once
// A group picked by number: the text is the group's number, and a typed
// name is turned into its number. A number that no group has yet is kept
// as the new group to make (newGroup), with the group word 0.
#include <cstdint>
#include <string>

#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

class CXGroups;

class CGridPropertyGroupIDPicker : public CXTPPropertyGridItemEnum {
public:
    // Containers with this many groups or more get no drop-down list.
    static constexpr uint32_t kListLimit = GridGroupsSource::kListLimit;

    CGridPropertyGroupIDPicker(const std::string& caption, uint32_t group);

    uint32_t GetGroup() const { return m_Group; }
    uint32_t GetNewGroup() const { return m_NewGroup; }

    bool IsValueChanged() const override;
    bool OnRequestEdit() override;
    bool OnAfterEdit(std::string& text) override;
    void OnValueChanged(const std::string& value) override;

private:
    CXGroups* m_pGroups;
    uint32_t m_Group;
    uint32_t m_NewGroup;
};
