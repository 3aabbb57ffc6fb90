/*
 * Asks what to do with a scene edit and warns when storing failed, in task dialogs whose texts
 * come from the language table. CViewManager reaches it through the pointer that Install sets, and
 * the button ids are CViewManager's own answers, so the dialog's result goes back unchanged.
 */
#include "ui/shell/SceneEditPrompter.h"

#include "foundation/Lang.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {
constexpr uint32_t kTitleText = 1344;
constexpr uint32_t kQuestionText = 1624;
constexpr uint32_t kStoreText = 1625;
constexpr uint32_t kCancelText = 1626;
constexpr uint32_t kDiscardText = 1627;
constexpr uint32_t kFailureText = 1628;
} // namespace

TaskDialogSpec CSceneEditPrompter::QuestionSpec(bool allowCancel)
{
    const CLang& lang = GetLang();
    TaskDialogSpec spec;
    spec.title = lang.GetText(kTitleText);
    spec.instruction = lang.GetText(kQuestionText);
    spec.icon = TaskIcon::Information;
    spec.buttons.push_back({lang.GetText(kStoreText), CViewManager::kAnswerStore});
    // Added between the other two, so the order is store, cancel, discard, or just store and
    // discard.
    if (allowCancel)
        spec.buttons.push_back({lang.GetText(kCancelText), CViewManager::kAnswerCancel});
    spec.buttons.push_back({lang.GetText(kDiscardText), CViewManager::kAnswerDiscard});
    // The default is never to discard: with cancelling allowed it is to go on editing, otherwise
    // to store. It must also be one of the buttons added above, so it follows allowCancel.
    spec.defaultId = allowCancel ? CViewManager::kAnswerCancel : CViewManager::kAnswerStore;
    return spec;
}

int32_t CSceneEditPrompter::AskStoreSceneEdits(bool allowCancel)
{
    const TaskDialogSpec spec = QuestionSpec(allowCancel);
    return RunTaskDialog(spec, [&spec](QWidget* owner) {
        CTessaryTaskDlg dialog(spec, owner);
        return dialog.DoModal();
    });
}

void CSceneEditPrompter::WarnSceneStoreFailed()
{
    const CLang& lang = GetLang();
    ShowTaskMessageBox(lang.GetText(kTitleText).c_str(), nullptr, lang.GetText(kFailureText).c_str(),
                       CTaskDialogStyle::StyleBitsOf(TaskIcon::Warning));
}

void CSceneEditPrompter::Install()
{
    // Made at the first call and kept until the program ends, so the pointer that the view manager
    // gets stays valid. Calling Install again passes the same object.
    static CSceneEditPrompter prompter;
    CViewManager::SetEditPrompter(&prompter);
}
