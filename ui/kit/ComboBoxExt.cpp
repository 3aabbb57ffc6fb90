#include "ui/kit/ComboBoxExt.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "ComboBoxExt";
constexpr int kItemRole = Qt::UserRole + 1;

} // namespace

CComboBoxExt::CComboBoxExt(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Our own filter and completion; nothing typed becomes an entry.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    m_backColour = lineEdit()->palette().color(QPalette::Base);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboBoxExt::OnEditChange);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { UpdateEditTip(); });
}

CComboBoxExt::~CComboBoxExt() = default;

CComboBoxExt::CItemData* CComboBoxExt::ItemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return reinterpret_cast<CItemData*>(itemData(index, kItemRole).value<quintptr>());
}

std::vector<CComboBoxExt::CItemData*> CComboBoxExt::AllItems() const
{
    std::vector<CItemData*> out;
    for (const auto& item : m_items)
        out.push_back(item.get());
    return out;
}

int CComboBoxExt::InsertEntry(int index, CItemData* item)
{
    insertItem(index, QString::fromStdString(item->m_text));
    setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(item)), kItemRole);
    if (m_useEntryTipText && item->m_tipEnabled == 1 && !item->m_tipText.empty())
        setItemData(index, QString::fromStdString(item->m_tipText), Qt::ToolTipRole);
    item->m_inList = true;
    return index;
}

int CComboBoxExt::AddString(const std::string& text, const std::string& tipText, int tipFlag)
{
    m_items.push_back(std::make_unique<CItemData>(CItemData{-1, text, tipText, true, tipFlag}));
    return InsertEntry(count(), m_items.back().get());
}

int CComboBoxExt::InsertString(int index, const std::string& text, const std::string& tipText, int tipFlag)
{
    if (index < 0 || index > count())
        index = count();
    m_items.push_back(std::make_unique<CItemData>(CItemData{-1, text, tipText, true, tipFlag}));
    return InsertEntry(index, m_items.back().get());
}

void CComboBoxExt::SetItemTip(int index, const std::string& tipText, int tipFlag)
{
    CItemData* item = ItemAt(index);
    if (item == nullptr)
        return;
    item->m_tipText = tipText;
    item->m_tipEnabled = tipFlag;
    setItemData(index, m_useEntryTipText && tipFlag == 1 ? QVariant(QString::fromStdString(tipText)) : QVariant(),
                Qt::ToolTipRole);
    UpdateEditTip();
}

void CComboBoxExt::GetItemTip(int index, std::string& text) const
{
    const CItemData* item = ItemAt(index);
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        text.clear();
        return;
    }
    text = item->m_tipText;
}

void CComboBoxExt::SetItemTipFlag(int index, int flag)
{
    CItemData* item = ItemAt(index);
    if (item != nullptr)
        SetItemTip(index, item->m_tipText, flag);
}

int CComboBoxExt::GetItemTipFlag(int index) const
{
    const CItemData* item = ItemAt(index);
    return item == nullptr ? 0 : item->m_tipEnabled;
}

int CComboBoxExt::FindTipText(int start, const std::string& text) const
{
    std::vector<std::string> tips;
    for (int i = 0; i < count(); ++i)
        tips.push_back(ItemAt(i) != nullptr ? ItemAt(i)->m_tipText : std::string());
    return CComboBoxExtItems::FindTipText(tips, start, text);
}

int CComboBoxExt::FindTipTextExact(int start, const std::string& text) const
{
    std::vector<std::string> tips;
    for (int i = 0; i < count(); ++i)
        tips.push_back(ItemAt(i) != nullptr ? ItemAt(i)->m_tipText : std::string());
    return CComboBoxExtItems::FindTipTextExact(tips, start, text);
}

int CComboBoxExt::SelectTipText(int start, const std::string& text)
{
    const int found = FindTipText(start, text);
    if (found >= 0)
        setCurrentIndex(found);
    return found;
}

int CComboBoxExt::GetItemId(int index) const
{
    const CItemData* item = ItemAt(index);
    return item == nullptr ? -1 : item->m_id;
}

int CComboBoxExt::SetItemId(int index, int id)
{
    CItemData* item = ItemAt(index);
    if (item == nullptr)
        return -1;
    item->m_id = id;
    return 0;
}

void CComboBoxExt::AdjustDropDownHeight()
{
    const QAbstractItemView* list = view();
    if (list == nullptr)
        return;
    std::vector<int> heights;
    for (int i = 0; i < count(); ++i)
        heights.push_back(std::max(1, list->sizeHintForRow(i)));
    const int screenHeight = screen() != nullptr ? screen()->geometry().height() : 768;
    const int height = CComboBoxExtItems::DropDownHeight(0, heights, screenHeight);
    int shown = 0;
    for (int sum = 0; shown < static_cast<int>(heights.size()) && sum < height; ++shown)
        sum += heights[static_cast<size_t>(shown)];
    setMaxVisibleItems(std::max(1, shown));
}

int CComboBoxExt::ShowItem(CItemData* item)
{
    if (item == nullptr || item->m_inList)
        return -1;
    // Back at its place among the listed entries, in insertion order.
    int at = 0;
    for (const auto& other : m_items) {
        if (other.get() == item)
            break;
        if (other->m_inList)
            ++at;
    }
    return InsertEntry(std::min(at, count()), item);
}

int CComboBoxExt::HideItem(CItemData* item)
{
    if (item == nullptr || !item->m_inList)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (ItemAt(i) == item) {
            removeItem(i);
            item->m_inList = false;
            return i;
        }
    }
    return -1;
}

void CComboBoxExt::SetBackColour(const QColor& colour)
{
    m_backColour = colour;
    QPalette colours = lineEdit()->palette();
    colours.setColor(QPalette::Base, colour);
    lineEdit()->setPalette(colours);
}

void CComboBoxExt::ResetContent()
{
    clear();
    m_items.clear();
    m_typing = false;
}

void CComboBoxExt::ShowEveryItem()
{
    for (const auto& item : m_items)
        ShowItem(item.get());
}

void CComboBoxExt::keyPressEvent(QKeyEvent* event)
{
    if (m_filterMode == 2 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace))
        m_completionAllowed = false;
    QComboBox::keyPressEvent(event);
}

void CComboBoxExt::OnEditChange(const QString& text)
{
    if (m_filterMode == 0)
        return;
    QLineEdit* edit = lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    m_typing = true;
    const std::string typed = text.toStdString();
    if (!typed.empty()) {
        for (const auto& item : m_items) {
            if (CComboBoxExtItems::BeginsWithNoCase(item->m_text, typed))
                ShowItem(item.get());
            else
                HideItem(item.get());
        }
    }
    QString shown = text;
    bool completed = false;
    if (count() == 0 || typed.empty()) {
        if (view()->isVisible())
            hidePopup();
        else
            ShowEveryItem();
    } else {
        showPopup();
        AdjustDropDownHeight();
        if (m_filterMode == 2 && m_completionAllowed) {
            shown = itemText(0);
            completed = true;
        }
    }
    m_autoCompleted = completed;
    edit->setText(shown);
    if (completed && shown.size() > caret)
        edit->setSelection(caret, static_cast<int>(shown.size()) - caret);
    else
        edit->setCursorPosition(std::min(caret, static_cast<int>(shown.size())));
    m_completionAllowed = true;
}

void CComboBoxExt::hidePopup()
{
    QComboBox::hidePopup();
    const QString text = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    const bool hadSelection = lineEdit()->hasSelectedText();
    const int selStart = lineEdit()->selectionStart();
    const int selLength = lineEdit()->selectedText().size();
    ShowEveryItem();
    // Showing entries again may move the current entry; the field keeps its text.
    lineEdit()->setText(text);
    if (hadSelection)
        lineEdit()->setSelection(selStart, selLength);
    else
        lineEdit()->setCursorPosition(caret);
    if (m_typing && !text.isEmpty())
        QMetaObject::invokeMethod(this, [this, text] { OnCloseUpText(text); }, Qt::QueuedConnection);
    m_typing = false;
}

void CComboBoxExt::OnCloseUpText(const QString& text)
{
    const int entry = findText(text, Qt::MatchFixedString); // whole text, ignoring case
    if (entry >= 0)
        setCurrentIndex(entry);
    else
        lineEdit()->setText(text);
    if (!m_autoCompleted)
        lineEdit()->setCursorPosition(static_cast<int>(lineEdit()->text().size()));
}

void CComboBoxExt::UpdateEditTip()
{
    const CItemData* item = ItemAt(currentIndex());
    if (m_useEntryTipText) {
        const bool show = item != nullptr && item->m_tipEnabled == 1 && !item->m_tipText.empty();
        setToolTip(show ? QString::fromStdString(item->m_tipText) : QString());
        return;
    }
    // The edit text as its tooltip only when it does not fit.
    const QString text = currentText();
    const bool cut = lineEdit()->fontMetrics().horizontalAdvance(text) > lineEdit()->width() - 6;
    setToolTip(cut ? text : QString());
}
