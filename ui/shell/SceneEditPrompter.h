#pragma once
// The questions of the scene views at the end of a scene edit, as the
// program's task dialogs: store, discard or (when the caller allows it) go
// on editing; and the warning when devices did not take the stored levels.
#include <cstdint>

#include "ui/kit/ViewManager.h"
#include "ui/shell/TaskDialogStyle.h"

class CSceneEditPrompter : public CViewManager::IEditPrompter {
public:
    static TaskDialogSpec QuestionSpec(bool allowCancel);

    int32_t AskStoreSceneEdits(bool allowCancel) override;
    void WarnSceneStoreFailed() override;

    // Gives the scene views the process-wide prompter (it holds no state).
    static void Install();
};
