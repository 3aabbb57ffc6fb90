#pragma once
// The program's message boxes. Each is built from the classic style bits (icon
// in 0xF0, buttons in 0x0F), shown modally on the main thread and returns the
// classic answer id (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No,
// 10 Try Again, 11 Continue).
//
// Without windows (no QApplication) nothing is shown: the text is logged and
// the box's default answer returned at once. Called on another thread, the box
// is shown on the main thread while the caller waits; the caller must hold no
// lock of the model, which the main thread may need before it gets that far.
#include <cstdint>
#include <functional>

#include "ui/shell/TaskDialogStyle.h"

class QWidget;

// The owner of every box (the main frame); null before it exists. A minimised
// owner is restored before a box is shown.
void SetTaskDialogOwner(QWidget* owner);
QWidget* GetTaskDialogOwner();

// callback is accepted for the callers' sake and never used.
int32_t ShowTaskMessageBox(const char* title, const char* instruction, const char* content, uint32_t style,
                           void* callback = nullptr);
// A null title (the product name) and no instruction.
int32_t ShowTaskMessageBoxText(const char* content, uint32_t style, void* callback = nullptr);

// Runs a box: its default answer without windows, on the main thread otherwise.
int32_t RunTaskDialog(const TaskDialogSpec& spec, const std::function<int32_t(QWidget* owner)>& show);
