#pragma once
// An IPv4 address edited as four numbers 0 to 255, each right-aligned in a
// five-character field (" 192 .  10 "). '.' moves to the next field; typing
// never does. The owner writes the stored address and shows it with
// SetAddress; the user's changes raise the modified flag, which only the
// owner clears.
#include <memory>
#include <string>
#include <vector>

#include "foundation/IPv4.h"
#include "ui/properties/GCMultiFieldEdit.h"

class CGCIntegerField;

class CMFEIPv4Ctrl : public CGCMultiFieldEdit {
public:
    CMFEIPv4Ctrl();
    ~CMFEIPv4Ctrl() override;

    // Shows m_address.
    void SetAddress();
    // Each field replaces its octet of the address; the caller starts from a
    // defined address.
    void GetAddress(IPv4& address) const;
    bool IsChanged() const;
    void RefreshFields();
    std::vector<std::string> BuildFieldTexts() const;

    void OnKeyDown(uint32_t key) override;
    void OnChar(char ch) override;

    IPv4 m_address;
    bool m_bModified = false;

private:
    CGCIntegerField* FieldAt(int position) const;

    static constexpr int kOctets = 4;
    std::vector<std::unique_ptr<CGCIntegerField>> m_Fields;
};
