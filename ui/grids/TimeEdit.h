#pragma once
// A duration edited as hours (up to 45), minutes, seconds and hundredths,
// "00:00:00.00", on the multi-field edit. H, M and S pick a field (H twice
// the hundredths), Backspace and Delete reset the current field, Up and
// Down step it round its range. Every change the user makes is passed to
// the owner's handler.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/properties/GCMultiFieldEdit.h"

class CGCIntegerField;

class CTimeEdit : public CGCMultiFieldEdit {
public:
    static constexpr uint32_t kKeyH = 0x48;
    static constexpr uint32_t kKeyM = 0x4D;
    static constexpr uint32_t kKeyS = 0x53;

    CTimeEdit();
    ~CTimeEdit() override;

    // Hundredths of a second.
    uint32_t GetValue() const;
    // A part outside its field's range leaves that field as it was.
    void SetValue(uint32_t hundredths);
    // The fields' values, two digits each, handed to the edit's text.
    void RefreshText();

    void OnKeyDown(uint32_t key) override;
    void OnChar(char ch) override;

    void SetNotifyHandler(std::function<void()> handler) { m_OnNotify = std::move(handler); }

private:
    // The current field; null, with an assertion report, when there is none.
    CGCIntegerField* CurrentField() const;
    void NotifyParent();

    std::array<std::unique_ptr<CGCIntegerField>, 4> m_Fields;
    std::function<void()> m_OnNotify;
};
