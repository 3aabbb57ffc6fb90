#include "ui/shell/PanePlaceholder.h"

#include <QLabel>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/shell/PaneTable.h"

QWidget* CPanePlaceholder::Make(int paneId)
{
    DIAG_LOG(DF_UI, DL_INFO, 0, "CPanePlaceholder::Make: pane %d has no view yet", paneId);
    const int titleText = PaneTable::TitleTextOf(paneId);
    auto* label = new QLabel(titleText >= 0
                                 ? QString::fromStdString(GetLang().GetText(static_cast<uint32_t>(titleText)))
                                 : QString());
    label->setAlignment(Qt::AlignCenter);
    return label;
}
