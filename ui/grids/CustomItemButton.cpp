#include "ui/grids/CustomItemButton.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

CCustomItemButton::CCustomItemButton(const std::string& caption, int mode)
    : CXTPPropertyGridItem(caption), m_Mode(mode), m_ButtonCaption(caption)
{
    SetFlags(0);
}

CCustomItemButton::~CCustomItemButton()
{
    delete m_pButton;
}

void CCustomItemButton::SetButtonCaption(const std::string& caption)
{
    m_ButtonCaption = caption;
    if (m_pButton != nullptr)
        m_pButton->setText(QString::fromStdString(caption));
}

void CCustomItemButton::Place(QWidget* parent, const QRect& rect,
                              const std::function<void(CCustomItemButton&)>& clicked)
{
    if (m_pButton == nullptr) {
        if (parent == nullptr)
            return;
        m_pButton = new QPushButton(parent);
        m_pButton->setObjectName(QStringLiteral("CCustomItemButton"));
        m_pButton->setProperty("controlId", kControlId);
        m_pButton->setFlat(true);
        m_pButton->setCheckable(true);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(kFontPixels);
        m_pButton->setFont(font);
        // The item may go before the window; the connection goes with the button.
        QObject::connect(m_pButton, &QPushButton::clicked, m_pButton, [this, clicked] {
            m_pButton->setChecked(m_bChecked);
            if (clicked)
                clicked(*this);
        });
    }
    m_pButton->setText(QString::fromStdString(m_ButtonCaption));
    m_pButton->setChecked(m_bChecked);
    if (IsHidden() || !rect.isValid()) {
        m_pButton->hide();
        return;
    }
    m_pButton->setGeometry(rect);
    m_pButton->show();
    m_pButton->update();
}
