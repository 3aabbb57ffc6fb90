#pragma once
// The configuration wizards as the groups list and the drop rules start
// them: each run builds a CWizard, shows it in a CWizardSheet and hands the
// event wizards' links back as the entries to create. The area wizards
// (room partition, stairwell, corridor) apply what they make inside their run.
#include <memory>

#include "ui/kit/GroupWizards.h"
#include "ui/wizards/WizardLink.h"

class CWizard;
class QWidget;

class CConfigurationWizards : public IGroupWizards {
public:
    CConfigurationWizards();
    ~CConfigurationWizards() override;

    bool RunWizard(int type, int startValue, const std::vector<uint32_t>& groups, std::vector<WizardResult>& results,
                   const std::string& title) override;
    void ConfigureDropWizard(int type, int startPage, const std::vector<uint32_t>& objects,
                             std::vector<WizardResult>& entries) override;
    bool RunDropWizard(int type, const std::string& title, std::vector<WizardResult>& entries) override;
    int SelectWizard(int preset) override;

    static WizardResult ResultOf(const WizardLink& link);
    static WizardLink LinkOf(const WizardResult& result);
    // The routing kind a drop wizard's links carry: presence detection for a
    // sensor, a group redirect for a group.
    static int DropKind(int type);

private:
    // Runs the configured wizard modally under the title; true when finished.
    bool Run(CWizard& wizard, const std::string& title);
    // The window the wizards' windows belong to.
    static QWidget* Owner();

    // The drop wizard ConfigureDropWizard made, until RunDropWizard shows it.
    struct Pending;
    std::unique_ptr<Pending> m_pPending;
};
