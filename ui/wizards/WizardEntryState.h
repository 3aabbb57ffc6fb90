#pragma once
// The decisions of the event wizard's strategy page: star (the first group
// triggers every other one) or chain (each group triggers the next), the
// links that leaving the page builds, and the permanent choice.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/wizards/WizardPageState.h"

class CProfile;
class CWizard;
class SystemOptions;

class CWizardEntryState : public CWizardPageState {
public:
    static constexpr int32_t kStar = 1;
    static constexpr int32_t kChain = 2;
    static constexpr uint32_t kStarText = 2944;
    static constexpr uint32_t kChainText = 2945;
    // "Dialog Preferences": the strategy is permanent.
    static constexpr uint32_t kPermanentStrategyBit = 0x1;

    // The options record and the profile the permanent choice goes to.
    CWizardEntryState(CWizard& wizard, SystemOptions& options, CProfile& profile);

    // The star (2008) or chain (2009) button: the wizard's choice.
    void Choose(int32_t strategy);
    // The multi-line description of the chosen strategy.
    uint32_t GetDescriptionTextId() const;
    // Box 1787.
    void SetPermanent(bool ticked) { m_bPermanent = ticked; }
    bool IsPermanent() const { return m_bPermanent; }

    // Only Next.
    void OnSetActive() override;
    // Builds the links anew and records a permanent choice.
    int OnWizardNext() override;

    // The (trigger, action) group pairs of the strategy over the groups: one
    // group gives (g0, 0); more give one pair per further group.
    static std::vector<std::pair<uint32_t, uint32_t>> Pairs(const std::vector<uint32_t>& groups, int32_t strategy);

private:
    SystemOptions& m_Options;
    CProfile& m_Profile;
    bool m_bPermanent = false;
};
