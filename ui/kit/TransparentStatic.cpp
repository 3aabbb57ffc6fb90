#include "ui/kit/TransparentStatic.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/kit/TransparentStaticFlags.h"

using Flags = TransparentStaticFlags;

CTransparentStatic::CTransparentStatic(QWidget* parent, uint32_t style) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void CTransparentStatic::SetStyle(uint32_t style)
{
    m_style = style;
    update();
}

void CTransparentStatic::setText(const QString& text)
{
    m_text = text;
    update();
}

int CTransparentStatic::QtTextFlags(uint32_t drawFlags)
{
    int flags = 0;
    if (drawFlags & Flags::DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (drawFlags & Flags::DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    flags |= (drawFlags & Flags::DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (drawFlags & Flags::DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (drawFlags & Flags::DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (!(drawFlags & Flags::DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QString CTransparentStatic::ElidedText(const QString& text, uint32_t drawFlags, const QFontMetrics& metrics, int width)
{
    if (drawFlags & Flags::DT_PATH_ELLIPSIS)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    if (drawFlags & (Flags::DT_END_ELLIPSIS | Flags::DT_WORD_ELLIPSIS))
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

void CTransparentStatic::paintEvent(QPaintEvent*)
{
    // Only the text: whatever lies under the control stays visible.
    const uint32_t drawFlags = Flags::DrawFlags(m_style);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), QtTextFlags(drawFlags), ElidedText(m_text, drawFlags, painter.fontMetrics(), width()));
}
