#pragma once
// The window of one wizard page: a QWizardPage over the page's state. It
// hands the sheet's Next, Back and Finish to the state, posts the state's
// button word to the sheet and shows the state's data. Every page derives
// from it; its decisions stay in its state class.
#include <QWizardPage>

class QGridLayout;
class CWizardPageState;
class CWizardSheet;

class CWizardPage : public QWizardPage {
    Q_OBJECT
public:
    // The state belongs to the sheet's CWizard and outlives the window.
    CWizardPage(CWizardPageState& state, CWizardSheet& sheet);
    ~CWizardPage() override;

    CWizardPageState& GetState() const { return m_State; }
    CWizardSheet& GetSheet() const { return m_Sheet; }

    // The page is shown: the state answers, the button word is posted, the
    // title set, then the window shows the state (OnActivated).
    void Activate();
    // Hands the word to the sheet on the event loop's next turn, as a page's
    // wizard buttons are set; the sheet maps it when it arrives.
    void PostButtons(int word);
    // The button word the sheet mapped last.
    int GetMappedButtons() const { return m_Mapped; }
    // Words posted that have not reached the sheet yet.
    bool HasPostedButtons() const { return m_Posted > 0; }
    // The sheet maps a word: Next or Finish complete, Finish shown instead of Next.
    void MapButtons(int word);

    // Next reaches the state's OnWizardNext, Finish its OnWizardFinish.
    bool validatePage() override;
    bool isComplete() const override;
    // Finish (enabled or not) shown instead of Next.
    bool ShowsFinish() const;
    // None while Finish is shown, which takes Next's place; the id the next
    // page added will have when no page follows yet.
    int nextId() const override;

protected:
    // The choice lists' block in the grid from (0, 0): the filter row over the
    // available list, the add and remove buttons between it and the chosen
    // list, its caption above it.
    static void PlaceChoiceLists(QGridLayout& grid, QWidget& filter, QWidget& search, QWidget& caption,
                                 QWidget& available, QWidget& add, QWidget& remove, QWidget& chosen);

    // After the state answered OnSetActive: the window shows the state's data.
    virtual void OnActivated() {}
    // Before the state answers Next, Back or Finish: the controls' values go into the state.
    virtual void OnLeaving() {}

private:
    friend class CWizardSheet;
    // Back: OnLeaving, then the state's answer.
    int LeaveBack();

    CWizardPageState& m_State;
    CWizardSheet& m_Sheet;
    int m_Mapped = 0;
    int m_Posted = 0;
};
