#pragma once
// The window that runs a CWizard: a QWizard whose pages follow the wizard's
// page list, so pages added or removed while the user answers appear and
// vanish at once. A page's button word (Back 1, Next 2, Finish 4, disabled
// Finish 8) is mapped to the QWizard buttons; the title comes from the page
// shown.
#include <functional>
#include <map>

#include <QWizard>

class CWizard;
class CWizardPage;
class CWizardPageState;

class CWizardSheet : public QWizard {
    Q_OBJECT
public:
    // Makes the window of a page state; the sheet owns it.
    using PageMaker = std::function<CWizardPage*(CWizardPageState&, CWizardSheet&)>;

    // Without a maker the program's pages (MakeWizardPage) are made.
    CWizardSheet(CWizard& wizard, QWidget* parent = nullptr, PageMaker maker = {});
    ~CWizardSheet() override;

    CWizard& GetWizard() const { return m_Wizard; }

    // Runs modally; true when finished, false when cancelled. A wizard with
    // no page has nothing to ask and counts as finished at once.
    bool Run();
    // Brings the windows in line with the wizard's page list: new states get
    // a window at the end, windows of states that left go.
    void SyncPages();
    // The window of a state; null when it has none.
    CWizardPage* GetPageOf(const CWizardPageState& state) const;
    // The id the next page added gets.
    int GetPendingPageId() const { return m_NextId; }
    // Maps a posted button word to the current page's buttons (the page that posted it, if still current).
    void ApplyButtons(CWizardPage* page, int word);

private:
    void OnCurrentIdChanged(int id);
    // A page whose lists grew to show their entries whole may need more room
    // than the sheet has: once its layout has settled, the sheet grows to it
    // (it never shrinks).
    void GrowToCurrentPage();
    void OnBack();

    CWizard& m_Wizard;
    PageMaker m_Maker;
    std::map<const CWizardPageState*, int> m_PageIds;
    int m_NextId = 0;
};
