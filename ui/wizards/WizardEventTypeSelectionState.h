#pragma once
// The decisions of the event wizard's routing-entry kind page: the kinds it
// offers, the kind the links get, and the permanent choice.
#include <cstdint>
#include <vector>

#include "ui/wizards/WizardPageState.h"

class CProfile;
class CWizard;
class SystemOptions;

class CWizardEventTypeSelectionState : public CWizardPageState {
public:
    static constexpr uint32_t kInstructionText = 2959;
    // "Dialog Preferences": the kind is permanent.
    static constexpr uint32_t kPermanentKindBit = 0x2;

    struct Kind {
        uint32_t textId; // language text of the list line
        uint8_t kind;    // routing-entry kind
    };
    // The list's lines in order.
    static const std::vector<Kind>& Kinds();

    CWizardEventTypeSelectionState(CWizard& wizard, SystemOptions& options, CProfile& profile);

    // The list's selection (a line of Kinds; Group Redirect at start).
    int GetSelection() const { return m_Selection; }
    void Select(int line) { m_Selection = line; }
    // Box 1787, ticked on showing when the kind is permanent already.
    void OnShow();
    void SetPermanent(bool ticked) { m_bPermanent = ticked; }
    bool IsPermanent() const { return m_bPermanent; }

    // The selected kind goes to the sheet and to both words of every link.
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    SystemOptions& m_Options;
    CProfile& m_Profile;
    int m_Selection;
    bool m_bPermanent = false;
};
