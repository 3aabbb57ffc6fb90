#pragma once
// A static text with its own text and background colours and a switchable
// bold weight or height.
#include <QColor>
#include <QFont>
#include <QLabel>

class CColorStatic : public QLabel {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    void SetTextColour(const QColor& colour);
    void SetBackColour(const QColor& colour);
    // 0 normal, 1 bold (other values keep the weight); answers the previous
    // value. The current value changes nothing and makes no font.
    int SetBold(int bold);
    // A font height as a Windows font gives it: negative for the character
    // height, positive for the cell height, in pixels; 0 for the default
    // height.
    bool SetFontHeight(int height);
    bool SetLogFont(const QFont& font);

    QColor GetTextColour() const { return m_textColour; }
    QColor GetBackColour() const { return m_backColour; }

private:
    void ApplyColours();

    QColor m_backColour;
    QColor m_textColour = Qt::black;
    int m_bold = 0;
};
