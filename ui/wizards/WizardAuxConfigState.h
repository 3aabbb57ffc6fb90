#pragma once
// The naming page of an area wizard: the prefix of the names the wizard gives
// (and a suffix it keeps) and the first target group number. Next stores
// them in the area model; a start number that is no number in 1 to 65534
// (text 3258), or one that would push a target group past 65534 (text 3259),
// keeps the page with the user's entries.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/wizards/WizardPageState.h"

class CWizardAuxConfigState : public CWizardPageState {
public:
    static constexpr uint32_t kInvalidNumberText = 3258;
    static constexpr uint32_t kOutOfRangeText = 3259;

    struct Look {
        uint32_t firstTextId;
        uint32_t secondTextId;
        bool secondShown;
        uint32_t prefixTextId; // the prefix edit's first text
        bool startNumberShown;
        uint32_t pictureId; // a "GIF" drawn while the page is shown; 0 for none
    };

    CWizardAuxConfigState(WizardPageKind kind, CWizard& wizard, Look look);

    void OnSetActive() override;
    int OnWizardNext() override;

    // A start number: digits only, 1 to 65534.
    static std::optional<int32_t> ParseStartNumber(const std::string& text);

    const Look& GetLook() const { return m_Look; }
    std::string m_Prefix;
    std::string m_Suffix;
    std::string m_StartNumber = "10000";
    // The error text shown; 0 while the error is hidden.
    uint32_t GetErrorTextId() const { return m_ErrorTextId; }
    // Focusing the start number hides the error.
    void OnStartNumberFocus() { m_ErrorTextId = 0; }
    bool IsDrawing() const { return m_bDrawing; }

private:
    Look m_Look;
    uint32_t m_ErrorTextId = 0;
    bool m_bDrawing = false;
};
