#include "ui/kit/ColorStatic.h"

#include <QApplication>
#include <QFontMetrics>

CColorStatic::CColorStatic(QWidget* parent) : QLabel(parent), m_backColour(palette().color(QPalette::Button))
{
    setAutoFillBackground(true);
    ApplyColours();
}

void CColorStatic::SetTextColour(const QColor& colour)
{
    m_textColour = colour;
    ApplyColours();
    repaint();
}

void CColorStatic::SetBackColour(const QColor& colour)
{
    m_backColour = colour;
    ApplyColours();
    repaint();
}

int CColorStatic::SetBold(int bold)
{
    const int previous = m_bold;
    if (bold == previous)
        return previous;
    m_bold = bold;
    QFont own = font();
    if (bold == 0)
        own.setWeight(QFont::Normal);
    else if (bold == 1)
        own.setWeight(QFont::Bold);
    setFont(own);
    return previous;
}

bool CColorStatic::SetFontHeight(int height)
{
    QFont own = font();
    if (height == 0) {
        // No height asks for the default one, the size of the application's
        // font for this kind of control.
        const QFont standard = QApplication::font(this);
        if (standard.pixelSize() > 0)
            own.setPixelSize(standard.pixelSize());
        else
            own.setPointSizeF(standard.pointSizeF());
    } else if (height < 0) {
        own.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height takes in the font's leading: the character height is
        // the largest whose ascent and descent still fit the cell.
        int pixels = height;
        own.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(own).height() > height)
            own.setPixelSize(--pixels);
    }
    setFont(own);
    return true;
}

bool CColorStatic::SetLogFont(const QFont& font)
{
    setFont(font);
    return true;
}

void CColorStatic::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_backColour);
    colours.setColor(QPalette::WindowText, m_textColour);
    setPalette(colours);
}
