#include "ui/kit/DialogFrame.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>

#include <algorithm>

#include "ui/kit/SmallDialogRules.h"

void CDialogFrame::Apply(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

int CDialogFrame::TitleBarWidth(const QDialog& dialog)
{
    // Title bars mostly show their text in bold; the widget's own font is the
    // nearest measure the program has of it.
    QFont font = dialog.font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(dialog.windowTitle());
    const int barHeight = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    return SmallDialogRules::WidthForTitle(0, text, barHeight);
}

void CDialogFrame::FixToContent(QDialog& dialog)
{
    dialog.ensurePolished();
    if (QLayout* layout = dialog.layout())
        layout->activate();
    const QSize hint = dialog.sizeHint();
    const int width = std::max(hint.width(), TitleBarWidth(dialog));
    // Wrapped texts take fewer lines when the title widens the box.
    const int height = dialog.hasHeightForWidth()
                           ? std::max(dialog.heightForWidth(width), dialog.minimumSizeHint().height())
                           : hint.height();
    dialog.setFixedSize(width, height);
}

void CDialogFrame::KeepTitleWidth(QDialog& dialog)
{
    dialog.ensurePolished();
    dialog.setMinimumWidth(std::max(dialog.minimumSizeHint().width(), TitleBarWidth(dialog)));
}
