#pragma once
// What every wizard page decides, without a window: how it answers being
// shown and being left with Next, Back or Finish, which wizard buttons it
// wants and which title it gives the sheet. Each page's own state class
// derives from it; the page window (CWizardPage) only adapts it.
#include <cstdint>

class CWizard;

// The page classes a sheet can hold, one per page of the six wizards.
enum class WizardPageKind {
    Blank, // a page of no wizard (a stand-in, or a test's own page)
    Entry,
    EventTypeSelection,
    EventConfig,
    RoomPartitionIntro,
    RoomPartitionSelection,
    RoomPartition2Room,
    RoomPartition3Room,
    RoomPartitionGroupSelect,
    RoomPartitionConfig,
    RoomPartitionAuxConfig,
    RoomPartitionSummary,
    StairwellIntro,
    StairwellGroupSelect,
    StairwellAuxConfig,
    StairwellSummary,
    CorridorIntro,
    CorridorConfig,
    CorridorAuxConfig,
    CorridorSummary,
};

class CWizardPageState {
public:
    // The button word's bits, as a page posts them.
    static constexpr int kBack = 1;
    static constexpr int kNext = 2;
    static constexpr int kFinish = 4;
    static constexpr int kDisabledFinish = 8;
    // OnWizardNext and OnWizardBack: go on, or stay on the page.
    static constexpr int kGoOn = 0;
    static constexpr int kStay = -1;

    CWizardPageState(WizardPageKind kind, CWizard& wizard);
    virtual ~CWizardPageState();
    CWizardPageState(const CWizardPageState&) = delete;
    CWizardPageState& operator=(const CWizardPageState&) = delete;

    WizardPageKind GetKind() const { return m_Kind; }
    CWizard& GetWizard() const { return m_Wizard; }

    // The page is shown (again): sets the button word and the title. The
    // base wants Back and Next and keeps the title.
    virtual void OnSetActive();
    // kGoOn or kStay. The base goes on.
    virtual int OnWizardNext();
    virtual int OnWizardBack();
    // True closes the sheet as finished. The base closes.
    virtual bool OnWizardFinish();

    // The button word last set; the sheet maps it to its buttons.
    int GetButtons() const { return m_Buttons; }
    void SetButtons(int word) { m_Buttons = word; }
    // Language text number of the sheet's title; 0 leaves the title as it is.
    int GetTitleTextId() const { return m_TitleTextId; }
    void SetTitleTextId(int id) { m_TitleTextId = id; }

private:
    WizardPageKind m_Kind;
    CWizard& m_Wizard;
    int m_Buttons = kBack | kNext;
    int m_TitleTextId = 0;
};
