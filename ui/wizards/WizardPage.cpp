/*
 * Connects a QWizardPage to its state object. Activate lets the state choose title and buttons,
 * and PostButtons queues the button word for the sheet, which hands it back through MapButtons.
 * The mapped word, not the state's current one, then decides whether the page shows Finish, counts
 * as complete and has a next page.
 */
#include "ui/wizards/WizardPage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPointer>

#include "foundation/Lang.h"
#include "ui/wizards/WizardPageState.h"
#include "ui/wizards/WizardSheet.h"

namespace {

constexpr int kFinishShown = CWizardPageState::kFinish | CWizardPageState::kDisabledFinish;

} // namespace

CWizardPage::CWizardPage(CWizardPageState& state, CWizardSheet& sheet)
    : QWizardPage(&sheet), m_State(state), m_Sheet(sheet), m_Mapped(state.GetButtons())
{
    setFinalPage(ShowsFinish());
}

CWizardPage::~CWizardPage() = default;

void CWizardPage::Activate()
{
    m_State.OnSetActive();
    if (int title = m_State.GetTitleTextId(); title != 0)
        m_Sheet.setWindowTitle(QString::fromStdString(GetLang().GetText(static_cast<uint32_t>(title))));
    // The button word is read after OnActivated, so a change the window makes to it there is still
    // posted.
    OnActivated();
    PostButtons(m_State.GetButtons());
}

void CWizardPage::PostButtons(int word)
{
    ++m_Posted;
    // The page or the sheet may be destroyed before the queued call runs, so both are held by
    // QPointer and checked on arrival.
    QPointer<CWizardPage> page(this);
    QPointer<CWizardSheet> sheet(&m_Sheet);
    QMetaObject::invokeMethod(
        &m_Sheet,
        [page, sheet, word] {
            if (!page)
                return;
            // Counted down before ApplyButtons, so HasPostedButtons tells there only of words
            // still waiting.
            --page->m_Posted;
            if (sheet)
                sheet->ApplyButtons(page, word);
        },
        Qt::QueuedConnection);
}

void CWizardPage::MapButtons(int word)
{
    // Stored first: ShowsFinish and isComplete both read it, and completeChanged makes QWizard ask
    // isComplete again.
    m_Mapped = word;
    setFinalPage(ShowsFinish());
    emit completeChanged();
}

bool CWizardPage::validatePage()
{
    OnLeaving();
    if (ShowsFinish())
        return m_State.OnWizardFinish();
    if (m_State.OnWizardNext() != CWizardPageState::kGoOn)
        return false;
    // Pages the state has just added must reach the sheet before the base nextId looks for one.
    // The override would not do here, since it can answer with the id of a page not added yet.
    m_Sheet.SyncPages();
    // Next goes nowhere when leaving added no page after this one.
    return QWizardPage::nextId() != -1;
}

bool CWizardPage::isComplete() const
{
    if (ShowsFinish())
        return (m_Mapped & CWizardPageState::kFinish) != 0;
    return (m_Mapped & CWizardPageState::kNext) != 0;
}

bool CWizardPage::ShowsFinish() const
{
    return (m_Mapped & kFinishShown) != 0;
}

int CWizardPage::nextId() const
{
    // Finish takes the place of Next.
    if (ShowsFinish())
        return -1;
    // The page's answer to Next may add the page that follows: Next stays
    // shown, and goes to the page added.
    const int id = QWizardPage::nextId();
    return id == -1 ? m_Sheet.GetPendingPageId() : id;
}

int CWizardPage::LeaveBack()
{
    OnLeaving();
    return m_State.OnWizardBack();
}

void CWizardPage::PlaceChoiceLists(QGridLayout& grid, QWidget& filter, QWidget& search, QWidget& caption,
                                   QWidget& available, QWidget& add, QWidget& remove, QWidget& chosen)
{
    // The grid has three columns: available list, buttons, chosen list. The stretches above and
    // below keep the two buttons vertically centred.
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(&filter, 1);
    filterRow->addWidget(&search);
    grid.addLayout(filterRow, 0, 0);
    grid.addWidget(&caption, 0, 2);
    grid.addWidget(&available, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&add);
    buttons->addWidget(&remove);
    buttons->addStretch();
    grid.addLayout(buttons, 1, 1);
    grid.addWidget(&chosen, 1, 2);
}
