/*
 * Turns classic style bits into a TaskDialogSpec and runs the resulting dialog on the
 * application's main thread. ShowTaskMessageBoxText forwards to ShowTaskMessageBox, which hands
 * RunTaskDialog a function that builds the dialog; RunTaskDialog decides whether and on which
 * thread that function runs and gives it the shared owner.
 */
#include "ui/shell/TaskMessageBox.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "foundation/Diagnostics.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {

QPointer<QWidget>& Owner()
{
    // A QPointer turns null by itself when the widget is destroyed, so a box opened late gets no
    // dangling owner.
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

void SetTaskDialogOwner(QWidget* owner)
{
    Owner() = owner;
}

QWidget* GetTaskDialogOwner()
{
    return Owner().data();
}

int32_t RunTaskDialog(const TaskDialogSpec& spec, const std::function<int32_t(QWidget* owner)>& show)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Nobody can answer while the application closes down either.
    if (app == nullptr || QCoreApplication::closingDown()) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s: %s %s (answered %d without asking)", spec.title.c_str(),
                 spec.instruction.c_str(), spec.content.c_str(), static_cast<int>(spec.defaultId));
        return spec.defaultId;
    }
    const auto onMainThread = [&show]() -> int32_t {
        QWidget* owner = GetTaskDialogOwner();
        if (owner != nullptr && owner->isMinimized())
            owner->showNormal();
        return show(owner);
    };
    // A blocking queued call to the thread it comes from would wait for itself, so the main thread
    // calls directly.
    if (QThread::currentThread() == app->thread())
        return onMainThread();
    // Stays the answer if the queued call cannot be made.
    int32_t answer = spec.defaultId;
    QMetaObject::invokeMethod(app, onMainThread, Qt::BlockingQueuedConnection, &answer);
    return answer;
}

int32_t ShowTaskMessageBox(const char* title, const char* instruction, const char* content, uint32_t style,
                           void* /*callback*/)
{
    const TaskDialogSpec spec = CTaskDialogStyle::FromStyle(title, instruction, content, style);
    return RunTaskDialog(spec, [&spec](QWidget* owner) {
        CTessaryTaskDlg dialog(spec, owner);
        return dialog.DoModal();
    });
}

int32_t ShowTaskMessageBoxText(const char* content, uint32_t style, void* callback)
{
    return ShowTaskMessageBox(nullptr, nullptr, content, style, callback);
}
