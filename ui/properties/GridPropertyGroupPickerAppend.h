#pragma once
// A group to add to a device's memberships: the choices are the groups the
// device is not in yet, without the Ungrouped and Broadcast groups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CXGroups;

class CGridPropertyGroupPickerAppend : public CXTPPropertyGridItemEnum {
public:
    static constexpr size_t kMaxMembers = 256;

    // members: the device's groups up to a 0, at most maxMembers of them
    // (never beyond the list it points into); null for none.
    CGridPropertyGroupPickerAppend(const std::string& caption, const uint32_t* members,
                                   size_t maxMembers = kMaxMembers);

    uint32_t GetGroup() const { return m_Group; }
    const std::vector<uint32_t>& GetMembers() const { return m_Members; }

    bool OnAfterEdit(std::string& text) override;
    void OnValueChanged(const std::string& value) override;

private:
    CXGroups* m_pGroups;
    uint32_t m_Group = 0;
    std::vector<uint32_t> m_Members;
};
