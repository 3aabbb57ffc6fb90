#pragma once
// A group picked by name: the text is the group's display name, and a typed
// name or number is turned into the group's name.
#include <cstdint>
#include <string>

#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

class CXGroups;

class CGridPropertyGroupPicker : public CXTPPropertyGridItemEnum {
public:
    // Containers with this many groups or more get no drop-down list.
    static constexpr uint32_t kListLimit = GridGroupsSource::kListLimit;

    CGridPropertyGroupPicker(const std::string& caption, uint32_t group);

    uint32_t GetGroup() const { return m_Group; }

    bool IsValueChanged() const override;
    bool OnRequestEdit() override;
    bool OnAfterEdit(std::string& text) override;
    void OnValueChanged(const std::string& value) override;

    // What the name and append pickers take of a typed text: the text before
    // its first ',' or ';', as the display name of the group it names (by
    // name or number, group 0 not counted), or empty when it names none.
    static std::string ResolveTyped(CXGroups* groups, const std::string& text);

private:
    CXGroups* m_pGroups;
    uint32_t m_Group;
};
