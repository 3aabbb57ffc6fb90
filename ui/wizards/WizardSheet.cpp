/*
 * Keeps a QWizard's pages in step with the page states of a CWizard. SyncPages compares the
 * wizard's list with m_PageIds, the map from state to page id, and removes or creates windows
 * accordingly. It runs at construction, before the dialog opens and on Back, ahead of the move
 * itself. When the current page changes, that page is activated and the sheet grows if the page
 * needs more room.
 */
#include "ui/wizards/WizardSheet.h"

#include <QAbstractButton>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardPageMaker.h"
#include "ui/wizards/WizardPageState.h"

CWizardSheet::CWizardSheet(CWizard& wizard, QWidget* parent, PageMaker maker)
    : QWizard(parent), m_Wizard(wizard), m_Maker(maker ? std::move(maker) : PageMaker(&MakeWizardPage))
{
    // A plain look: the wizard pages bring their own pictures.
    setWizardStyle(QWizard::ClassicStyle);
    // Next and Finish share their place, as the page's button word says.
    setOption(QWizard::HaveNextButtonOnLastPage, false);
    setOption(QWizard::HaveFinishButtonOnEarlyPages, false);
    setWindowTitle(QString::fromStdString(wizard.GetCaption()));
    // Back asks the page first, as Next does.
    QAbstractButton* back = button(QWizard::BackButton);
    // Drops QWizard's own link to its back() slot, which would otherwise move at once without
    // asking the page. It has to precede the connect below, or that link would be dropped too.
    disconnect(back, nullptr, this, nullptr);
    connect(back, &QAbstractButton::clicked, this, &CWizardSheet::OnBack);
    connect(this, &QWizard::currentIdChanged, this, &CWizardSheet::OnCurrentIdChanged);
    SyncPages();
}

CWizardSheet::~CWizardSheet() = default;

bool CWizardSheet::Run()
{
    SyncPages();
    if (m_PageIds.empty())
        return true;
    return exec() == QDialog::Accepted;
}

void CWizardSheet::SyncPages()
{
    const std::vector<CWizardPageState*>& states = m_Wizard.GetPages();
    for (auto it = m_PageIds.begin(); it != m_PageIds.end();) {
        if (std::find(states.begin(), states.end(), it->first) != states.end()) {
            ++it;
            continue;
        }
        // Fetched before removePage, after which the id no longer finds the page. removePage does
        // not delete it, and deleteLater waits for the event loop, so a page whose own handler is
        // still running stays alive until then.
        QWizardPage* gone = page(it->second);
        removePage(it->second);
        if (gone)
            gone->deleteLater();
        it = m_PageIds.erase(it);
    }
    for (CWizardPageState* state : states) {
        if (m_PageIds.count(state) != 0)
            continue;
        // Ids rise with every page added, so the pages keep the order they were added in.
        const int id = m_NextId++;
        setPage(id, m_Maker(*state, *this));
        m_PageIds.emplace(state, id);
    }
}

CWizardPage* CWizardSheet::GetPageOf(const CWizardPageState& state) const
{
    auto it = m_PageIds.find(&state);
    return it == m_PageIds.end() ? nullptr : qobject_cast<CWizardPage*>(page(it->second));
}

void CWizardSheet::ApplyButtons(CWizardPage* target, int word)
{
    // The page gets its word even when it is not shown, but the sheet's Back button follows the
    // current page alone.
    target->MapButtons(word);
    if (target == currentPage())
        button(QWizard::BackButton)->setEnabled((word & CWizardPageState::kBack) != 0);
}

void CWizardSheet::OnCurrentIdChanged(int id)
{
    if (auto* current = qobject_cast<CWizardPage*>(page(id))) {
        current->Activate();
        QMetaObject::invokeMethod(this, &CWizardSheet::GrowToCurrentPage, Qt::QueuedConnection);
    }
}

void CWizardSheet::GrowToCurrentPage()
{
    const QWidget* current = currentPage();
    if (current == nullptr)
        return;
    // Each direction counts by itself: a page of 600x520 that needs 700x500 lacks 100x0, so a
    // sheet of 800x600 becomes 900x600.
    const QSize missing = (current->minimumSizeHint() - current->size()).expandedTo(QSize(0, 0));
    if (missing.width() <= 0 && missing.height() <= 0)
        return;
    QSize grown = size() + missing;
    if (const QScreen* shown = screen())
        grown = grown.boundedTo(shown->availableGeometry().size());
    // The screen limit may have cut the size below the present one; expandedTo undoes that, so the
    // sheet never gets smaller here.
    resize(grown.expandedTo(size()));
}

void CWizardSheet::OnBack()
{
    auto* current = qobject_cast<CWizardPage*>(currentPage());
    // An answer other than kGoOn keeps the user on the page and leaves the page list alone.
    if (current && current->LeaveBack() != CWizardPageState::kGoOn)
        return;
    SyncPages();
    back();
}
