/*
 * Starts wizards in two ways. RunWizard builds, shows and reads out a wizard in one call. A drop
 * takes two: ConfigureDropWizard proposes entries and keeps the wizard, the caller may edit them,
 * and RunDropWizard shows that wizard with the edited entries. In both, the caller's entries
 * change after a run only if the user finished it.
 */
#include "ui/wizards/ConfigurationWizards.h"

#include <QApplication>

#include "foundation/Diagnostics.h"
#include "ui/wizards/DialogWizardSelection.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardPageMaker.h"
#include "ui/wizards/WizardSheet.h"

namespace {

constexpr int kGroupRedirect = 2;
constexpr int kPresenceDetection = 4;

bool IsEventWizard(int type)
{
    return type == EventGroups || type == EventSensor || type == EventGroupOnGroup;
}

} // namespace

// The wizard is given the address of links. Both live in one heap object, so passing the pointer
// on leaves that address valid.
struct CConfigurationWizards::Pending {
    int type;
    std::unique_ptr<CWizard> wizard;
    std::vector<WizardLink> links;
};

CConfigurationWizards::CConfigurationWizards() = default;

// Defined here because the unique_ptr can delete Pending only where its definition is known.
CConfigurationWizards::~CConfigurationWizards() = default;

WizardResult CConfigurationWizards::ResultOf(const WizardLink& link)
{
    return WizardResult{link.trigger.Word(), link.action.Word(), link.condition, link.name};
}

WizardLink CConfigurationWizards::LinkOf(const WizardResult& result)
{
    WizardLink link;
    link.trigger = BigSceneType(result.trigger);
    link.action = BigSceneType(result.action);
    link.condition = result.conditionRef;
    link.name = result.name;
    return link;
}

int CConfigurationWizards::DropKind(int type)
{
    return type == EventSensor ? kPresenceDetection : kGroupRedirect;
}

QWidget* CConfigurationWizards::Owner()
{
    return QApplication::activeWindow();
}

bool CConfigurationWizards::Run(CWizard& wizard, const std::string& title)
{
    CWizardSheet sheet(wizard, Owner());
    sheet.setWindowTitle(QString::fromStdString(title));
    // An index into the page ids, not an id itself: with three pages, 2 starts at the last one and
    // 3 is ignored. Zero needs no call, being the sheet's own start.
    const int first = wizard.GetFirstPage();
    // A first page the wizard does not have starts it at its first.
    if (first > 0 && first < static_cast<int>(sheet.pageIds().size()))
        sheet.setStartId(sheet.pageIds().at(first));
    return sheet.Run();
}

bool CConfigurationWizards::RunWizard(int type, int startValue, const std::vector<uint32_t>& groups,
                                      std::vector<WizardResult>& results, const std::string& title)
{
    // Must come before the cast to WizardType below; it relies on EventGroups and Corridor being
    // the ends of the enumeration.
    if (type < EventGroups || type > Corridor) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "There is no configuration wizard %d: \"%s\" over %u groups cancelled", type,
                 title.c_str(), static_cast<unsigned>(groups.size()));
        return false;
    }
    // The area wizards apply what they generate inside their run; only the
    // event wizards hand links back.
    std::vector<WizardLink> links;
    CWizard wizard(title);
    wizard.SetPageStateMaker(&MakeWizardPageState);
    wizard.Configure(static_cast<WizardType>(type), startValue, groups, IsEventWizard(type) ? &links : nullptr);
    if (!Run(wizard, title))
        return false;
    // Appended to what the caller already has in results; for an area wizard links is empty and
    // nothing is added.
    for (const WizardLink& link : links)
        results.push_back(ResultOf(link));
    return true;
}

void CConfigurationWizards::ConfigureDropWizard(int type, int startPage, const std::vector<uint32_t>& objects,
                                                std::vector<WizardResult>& entries)
{
    // Dropped before the type is checked, so an unsupported type also discards the earlier wizard
    // and a later RunDropWizard finds none.
    m_pPending.reset();
    if (type != EventSensor && type != EventGroupOnGroup)
        return;
    auto pending = std::make_unique<Pending>();
    pending->type = type;
    pending->wizard = std::make_unique<CWizard>(std::string(), startPage);
    pending->wizard->SetPageStateMaker(&MakeWizardPageState);
    pending->wizard->Configure(static_cast<WizardType>(type), DropKind(type), objects, &pending->links);
    // Configure may have put proposals into links already, before a window is shown; these are
    // what the caller gets to edit.
    for (const WizardLink& link : pending->links)
        entries.push_back(ResultOf(link));
    m_pPending = std::move(pending);
}

bool CConfigurationWizards::RunDropWizard(int type, const std::string& title, std::vector<WizardResult>& entries)
{
    // Taken out of the member first, so a configuration serves one call, even if that call is
    // cancelled or names another type.
    std::unique_ptr<Pending> pending = std::move(m_pPending);
    if (!pending || pending->type != type) {
        // Nothing configured for this wizard: nothing to show.
        ReportAssert("ConfigurationWizards", __LINE__);
        return false;
    }
    // The starter may have changed the proposed entries since.
    pending->links.clear();
    // Refills the same vector the wizard was configured with; a new vector would not reach it.
    for (const WizardResult& entry : entries)
        pending->links.push_back(LinkOf(entry));
    if (!Run(*pending->wizard, title))
        return false;
    entries.clear();
    for (const WizardLink& link : pending->links)
        entries.push_back(ResultOf(link));
    return true;
}

int CConfigurationWizards::SelectWizard(int preset)
{
    int32_t choice = preset;
    CDialogWizardSelection dialog(Owner(), choice);
    // The dialog writes choice as the user picks, so after a cancel it may differ from preset; -1
    // is returned in its place.
    if (dialog.Run() != CDialogWizardSelectionState::kOk)
        return -1;
    return choice;
}
