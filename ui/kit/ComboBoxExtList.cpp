#include "ui/kit/ComboBoxExtList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

#include <string>
#include <vector>

#include "ui/kit/ComboBoxExt.h"
#include "ui/kit/ComboBoxExtItems.h"

std::unique_ptr<QLabel> CComboBoxExtList::MakeTipWindow()
{
    auto tip = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tip->setPalette(QToolTip::palette());
    tip->setFont(QToolTip::font());
    tip->setTextFormat(Qt::PlainText);
    tip->setMargin(1);
    tip->setAutoFillBackground(true);
    return tip;
}

CComboBoxExtList::CComboBoxExtList(CComboBoxExt* owner) : m_owner(owner), m_tip(MakeTipWindow())
{
    setMouseTracking(true);
    m_mouseCheck.setInterval(kMouseCheckMs);
    connect(&m_mouseCheck, &QTimer::timeout, this, &CComboBoxExtList::CheckMouse);
}

CComboBoxExtList::~CComboBoxExtList() = default;

const QLabel* CComboBoxExtList::ShownTip() const
{
    return m_tip->isVisible() ? m_tip.get() : nullptr;
}

void CComboBoxExtList::HideTip()
{
    m_tip->hide();
}

void CComboBoxExtList::TipFor(int entry)
{
    HideTip();
    if (!m_tooltipsOn || entry < 0)
        return;
    const QModelIndex index = model()->index(entry, modelColumn(), rootIndex());
    const QRect rect = visualRect(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const CComboBoxExtItems::Tip tip = CComboBoxExtItems::ListTip(
        m_owner->ItemAt(entry), m_useEntryTipText, fontMetrics().horizontalAdvance(text), rect.width());
    if (!tip.show)
        return;
    m_tip->setText(QString::fromStdString(tip.text));
    m_tip->adjustSize();
    QPoint at = rect.topLeft(); // the entry's own text over the entry
    if (m_useEntryTipText)
        at = m_owner->TipsAtLeft() ? QPoint(rect.left() - m_tip->width(), rect.top()) : QPoint(rect.right() + 1, rect.top());
    m_tip->move(viewport()->mapToGlobal(at));
    m_tip->show();
}

void CComboBoxExtList::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const int entry = index.isValid() ? index.row() : -1;
    if (entry != m_hotEntry) {
        m_hotEntry = entry;
        TipFor(entry);
    }
    m_mouseCheck.start();
}

void CComboBoxExtList::CheckMouse()
{
    if (isVisible() && viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
        return;
    HideTip();
    m_hotEntry = -1;
    m_mouseCheck.stop();
}

void CComboBoxExtList::leaveEvent(QEvent* event)
{
    HideTip();
    m_hotEntry = -1;
    QListView::leaveEvent(event);
}

void CComboBoxExtList::hideEvent(QHideEvent* event)
{
    HideTip();
    m_hotEntry = -1;
    m_mouseCheck.stop();
    QListView::hideEvent(event);
}

void CComboBoxExtList::keyPressEvent(QKeyEvent* event)
{
    // The edit field keeps the typing while the list is open, so that the
    // filter goes on narrowing it.
    QLineEdit* edit = m_owner->lineEdit();
    const bool editing = !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool editKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                         event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (edit != nullptr && (editing || editKey) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_owner->TypedIntoList(*event);
        return;
    }
    QListView::keyPressEvent(event);
}

void CComboBoxExtList::keyboardSearch(const QString& search)
{
    if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typed += search;
    m_typedAt.restart();
    std::vector<std::string> texts;
    for (int row = 0; row < model()->rowCount(rootIndex()); ++row)
        texts.push_back(model()->index(row, modelColumn(), rootIndex()).data(Qt::DisplayRole).toString().toStdString());
    const int found = CComboBoxExtItems::FindExactNoCase(texts, currentIndex().row(), m_typed.toStdString());
    if (found >= 0)
        setCurrentIndex(model()->index(found, modelColumn(), rootIndex()));
}
