/*
 * Keeps one permanent front object before a replaceable help. GetContextHelp hands out the front,
 * which asks g_Installed again on each request, so a reference kept by a caller also reaches a
 * help installed later through SetContextHelp.
 */
#include "ui/shell/ContextHelp.h"

#include <QApplication>
#include <QGuiApplication>

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"
#include "ui/kit/DlgHelpID.h"
#include "ui/kit/SmallDialogRules.h"

namespace {

class CNoContextHelp final : public IContextHelp {
public:
    void ShowContextHelp(uint32_t topicGroup, const void* /*node*/) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No context help: topic group %u not shown", topicGroup);
    }
};

// Defined before g_Installed, which takes it as its fallback.
CNoContextHelp g_NoContextHelp;
InstalledService<IContextHelp> g_Installed{g_NoContextHelp};

// What every caller reaches: the help-id step, then the installed help.
class CContextHelpFront final : public IContextHelp {
public:
    void ShowContextHelp(uint32_t topicGroup, const void* node) override
    {
        // Without an application object the keyboard is not queried and the request goes straight
        // on.
        if (qGuiApp != nullptr && HelpIdWanted(QGuiApplication::queryKeyboardModifiers())) {
            CDlgHelpID dialog(QApplication::activeWindow());
            dialog.SetText(SmallDialogRules::HelpIdText(topicGroup));
            // Blocks, so the help itself opens only after the dialog is closed.
            dialog.exec();
        }
        g_Installed.Get().ShowContextHelp(topicGroup, node);
    }
};

CContextHelpFront g_Front;

} // namespace

bool HelpIdWanted(Qt::KeyboardModifiers held)
{
    return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
}

void SetContextHelp(IContextHelp* help)
{
    g_Installed.Set(help);
}

IContextHelp& GetContextHelp()
{
    return g_Front;
}
