#pragma once
// A warning box with the caller's own buttons (text and answer id), shown as
// command links in list order; the result is the pressed button's id.
#include <vector>

#include "ui/shell/TessaryTaskDlg.h"

class CMsgBoxDlg : public CTessaryTaskDlg {
    Q_OBJECT
public:
    CMsgBoxDlg(const std::string& content, const std::vector<TaskButton>& buttons, int32_t defaultId,
               QWidget* owner = nullptr);

    // Asks on the main thread, owned by the main frame; without windows the
    // default answer at once.
    static int32_t Ask(const std::string& content, const std::vector<TaskButton>& buttons, int32_t defaultId);
};
