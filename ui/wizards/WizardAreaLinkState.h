#pragma once
// The link page of an area: which other groups adjoin its subject (checks in
// a list of candidates) and, for each neighbour, the condition the pair is
// joined under (a row with a drop-down of conditions). The room variant's
// subject is given when the page is made and links both ways; the corridor
// variant's subject is the corridor group the user picks on the page, linked
// one way to its neighbours. Everything is read back from the area model on
// each showing, so what another link page set shows here too.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/wizards/WizardLists.h"
#include "ui/wizards/WizardPageState.h"

class AreaGraph;

class CWizardAreaLinkState : public CWizardPageState {
public:
    enum class Variant { Room, Corridor };
    static constexpr uint32_t kCorridorUnchosenText = 3233;
    static constexpr uint32_t kCorridorChosenText = 3237;
    // A corridor list of more rows than this shows the note 3240.
    static constexpr size_t kRowsBeforeNote = 10;

    struct Candidate {
        uint32_t group = 0;
        std::string name;
        bool checked = false;
    };
    struct Row {
        uint32_t group = 0;
        std::string pairText; // "neighbour <-> subject"
        // Entry 0 is the variant's "no condition" text with the value 0.
        std::vector<WizardListEntry> choices;
        int selected = 0;
    };

    CWizardAreaLinkState(WizardPageKind kind, CWizard& wizard, Variant variant, uint32_t subject);

    void OnSetActive() override;
    // Writes every row's condition into the area model.
    int OnWizardNext() override;

    // The user checked or unchecked a candidate: the links follow, the rows are made again.
    void SetCheck(size_t index, bool checked);
    // The user picked an entry of a row's drop-down.
    void SelectCondition(size_t row, int entry);

    // Corridor: the groups to choose from (the drop-down is filled when it opens).
    std::vector<WizardListEntry> CorridorChoices() const;
    // Corridor: the user chose the group of that value (0: nothing happens).
    void ChooseCorridor(int32_t group);

    Variant GetVariant() const { return m_Variant; }
    uint32_t GetSubject() const { return m_Subject; }
    std::string GetSubjectName() const;
    // Corridor: the link controls are shown once a corridor group is chosen.
    bool IsCorridorChosen() const { return m_bChosen; }
    bool AreLinkControlsShown() const { return m_Variant == Variant::Room || m_bChosen; }
    uint32_t GetHeadingTextId() const { return m_bChosen ? kCorridorChosenText : kCorridorUnchosenText; }
    bool IsTooManyRowsNoteShown() const { return m_Variant == Variant::Corridor && m_Rows.size() > kRowsBeforeNote; }

    const std::vector<Candidate>& GetCandidates() const { return m_Candidates; }
    const std::vector<Row>& GetRows() const { return m_Rows; }
    int GetCandidateSelection() const { return m_CandidateSelection; }
    void SetCandidateSelection(int index) { m_CandidateSelection = index; }
    // The value Next writes for a row: its condition, or -1 when entry 0 (or
    // no other entry) is chosen.
    static int32_t RowValue(const Row& row);

private:
    const char* Module() const;
    bool OneWay() const { return m_Variant == Variant::Corridor; }
    std::string FirstEntryText() const;
    AreaGraph& Model() const;
    void FillCandidates();
    void SyncLinks();
    void FillRows();

    Variant m_Variant;
    uint32_t m_Subject;
    bool m_bChosen = false;
    std::vector<Candidate> m_Candidates;
    int m_CandidateSelection = -1;
    std::vector<Row> m_Rows;
};
