#pragma once
// The last page of an area wizard: what the generator makes of the area
// model, made anew each time the page is shown, and applied by Finish (or
// Next). Lines are black while nothing exists yet; once one item (or one
// target group) exists, every line of its list is red when it exists and
// green when it is new, and the colour legend shows. The help marks tell what
// exists and when the machine's limits would be passed.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/kit/ColourLine.h"
#include "ui/wizards/WizardPageState.h"

class CWizardSummaryState : public CWizardPageState {
public:
    // Colour words (0x00BBGGRR).
    static constexpr uint32_t kBlack = 0;
    static constexpr uint32_t kRed = 255;
    static constexpr uint32_t kGreen = 0x7F00;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kGroupsMarkText = 3243;
    static constexpr uint32_t kEntriesMarkText = 3238;
    static constexpr uint32_t kTooManyEventsText = 3241;
    static constexpr uint32_t kTooManyConditionsText = 3242;

    struct Look {
        uint32_t titleTextId;
    };

    CWizardSummaryState(WizardPageKind kind, CWizard& wizard, Look look);

    // Generates, then shows what was generated.
    void OnSetActive() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    // The lines, help marks and legend of what the wizard holds now.
    void ShowGenerated();

    const Look& GetLook() const { return m_Look; }
    // Lines in colour words (ColourLine's colours are 0x00BBGGRR here).
    const std::vector<ColourLine>& GetGroupLines() const { return m_GroupLines; }
    const std::vector<ColourLine>& GetEntryLines() const { return m_EntryLines; }
    bool IsGroupsMarkShown() const { return m_bGroupsMark; }
    bool IsEntriesMarkShown() const { return m_bEntriesMark; }
    const std::string& GetGroupsMarkTooltip() const { return m_GroupsTooltip; }
    const std::string& GetEntriesMarkTooltip() const { return m_EntriesTooltip; }
    bool IsLegendShown() const { return m_bLegend; }

protected:
    // Hands the generated output to the model, once for each generation:
    // Next and Finish both ask, and a second hand-over would write every
    // condition and routing entry again. True when it applied now.
    bool ApplyOnce();

private:
    Look m_Look;
    std::vector<ColourLine> m_GroupLines;
    std::vector<ColourLine> m_EntryLines;
    bool m_bGroupsMark = false;
    bool m_bEntriesMark = false;
    std::string m_GroupsTooltip;
    std::string m_EntriesTooltip;
    bool m_bLegend = false;
    bool m_bApplied = true; // nothing generated yet
};
