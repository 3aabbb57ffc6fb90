/*
 * Filters the drop-down by removing and inserting rows, while m_items owns the records of listed
 * and hidden entries alike. Typed text enters through OnEditChange, which hides the entries that
 * do not match, opens the list and may complete the text; hidePopup lists everything again and
 * queues OnCloseUpText to select the matching entry. Rows carry raw pointers to the records, and
 * m_ownChange tells the filter's row changes from a caller's. Row changes can alter the edit text,
 * so text and caret are saved before them and put back afterwards.
 */
#include "ui/kit/ComboBoxExt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "ui/kit/ComboBoxExtList.h"

namespace {

constexpr const char* kModule = "ComboBoxExt";
// One above Qt::UserRole, where QComboBox keeps the user data of addItem, so a caller's data and
// the record pointer do not collide.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kEdge = 2; // a sunken edge's width

} // namespace

CComboBoxExt::CComboBoxExt(QWidget* parent)
    : QComboBox(parent), m_tip(CComboBoxExtList::MakeTipWindow()), m_list(new CComboBoxExtList(this))
{
    setView(m_list);
    setEditable(true);
    // Our own filter and completion; nothing typed becomes an entry.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    m_backColour = lineEdit()->palette().color(QPalette::Base);
    setMouseTracking(true);
    HookEdit();
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { OnRowsRemoved(first, last); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { HideEditTip(); });
    // Moving in the open list: the field's text will be taken whole.
    connect(this, &QComboBox::highlighted, this, [this](int) {
        if (view()->isVisible())
            m_editSel = {0, -1};
    });
    // activated also comes when the chosen entry was already the current one, where
    // currentIndexChanged stays silent.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (lineEdit() != nullptr && index >= 0) {
            lineEdit()->setText(itemText(index));
            lineEdit()->setCursorPosition(static_cast<int>(lineEdit()->text().size()));
        }
    });
    m_mouseCheck.setInterval(CComboBoxExtList::kMouseCheckMs);
    // Once the mouse has left the combo box no move event arrives here, so its position is polled
    // until it is outside the field.
    connect(&m_mouseCheck, &QTimer::timeout, this, [this] {
        if (!HotArea().contains(mapFromGlobal(QCursor::pos()))) {
            HideEditTip();
            m_mouseCheck.stop();
        }
    });
}

CComboBoxExt::~CComboBoxExt()
{
    // The model outlives this part of the object; its removals are no longer ours.
    disconnect(model(), nullptr, this, nullptr);
}

void CComboBoxExt::HookEdit()
{
    QLineEdit* edit = lineEdit();
    if (edit == nullptr)
        return;
    // This runs again at each focus-in; the unique connection and the removal before the install
    // keep a single hook per field. Qt::UniqueConnection works with a member function but not with
    // a lambda.
    connect(edit, &QLineEdit::textEdited, this, &CComboBoxExt::OnEditChange, Qt::UniqueConnection);
    edit->setMouseTracking(true);
    edit->removeEventFilter(this);
    edit->installEventFilter(this);
}

void CComboBoxExt::focusInEvent(QFocusEvent* event)
{
    // A combo box made editable again has a new edit field.
    HookEdit();
    QComboBox::focusInEvent(event);
}

void CComboBoxExt::SetUseEntryTipText(bool on)
{
    m_useEntryTipText = on;
    m_list->SetUseEntryTipText(on);
}

void CComboBoxExt::SetTipPosition(bool left, bool above)
{
    m_tipLeft = left;
    m_tipAbove = above;
}

CComboBoxExt::CItemData* CComboBoxExt::ItemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // A row without this role reads as 0 and so gives null, the same answer as an index out of
    // range.
    return reinterpret_cast<CItemData*>(itemData(index, kItemRole).value<quintptr>());
}

std::vector<CComboBoxExt::CItemData*> CComboBoxExt::AllItems() const
{
    std::vector<CItemData*> out;
    for (const auto& item : m_items)
        out.push_back(item.get());
    return out;
}

void CComboBoxExt::OnRowsInserted(int first, int last)
{
    // Without this test an entry from InsertEntry would get a second record, and the push_back
    // would invalidate the loops that walk m_items while showing entries.
    if (m_ownChange)
        return;
    // A plain add: the entry gets its item data, as one added with a tip.
    for (int row = first; row <= last; ++row) {
        m_items.push_back(std::make_unique<CItemData>(-1, itemText(row).toStdString()));
        setItemData(row, QVariant::fromValue(reinterpret_cast<quintptr>(m_items.back().get())), kItemRole);
    }
}

void CComboBoxExt::OnRowsRemoved(int first, int last)
{
    // A row taken out by the filter must keep its record, since HideItem still uses it and
    // ShowItem needs it later.
    if (m_ownChange)
        return;
    if (first == 0 && last == count() - 1) {
        // Every entry at once is a clear: the hidden ones and the typed text go too.
        m_items.clear();
        m_typing = false;
        return;
    }
    // The signal comes before the rows go, so ItemAt can still read their records.
    for (int row = first; row <= last; ++row) {
        const CItemData* gone = ItemAt(row);
        std::erase_if(m_items, [gone](const std::unique_ptr<CItemData>& item) { return item.get() == gone; });
    }
}

int CComboBoxExt::InsertEntry(int index, CItemData* item)
{
    // insertItem raises rowsInserted before it returns, so the flag has to stand around the call.
    m_ownChange = true;
    insertItem(index, QString::fromStdString(item->m_text));
    m_ownChange = false;
    setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(item)), kItemRole);
    item->m_inList = true;
    return index;
}

void CComboBoxExt::RemoveEntry(int index)
{
    m_ownChange = true;
    removeItem(index);
    m_ownChange = false;
}

int CComboBoxExt::AddString(const std::string& text, const std::string& tipText, int tipFlag)
{
    // The record comes first because the row stores its address. Holding it by unique_ptr keeps
    // that address fixed when m_items grows.
    m_items.push_back(std::make_unique<CItemData>(-1, text, tipText, true, tipFlag));
    return InsertEntry(count(), m_items.back().get());
}

int CComboBoxExt::InsertString(int index, const std::string& text, const std::string& tipText, int tipFlag)
{
    // An index out of range appends. Whatever the index, the record goes to the end of m_items,
    // and that order decides where ShowItem puts an entry back.
    if (index < 0 || index > count())
        index = count();
    m_items.push_back(std::make_unique<CItemData>(-1, text, tipText, true, tipFlag));
    return InsertEntry(index, m_items.back().get());
}

void CComboBoxExt::SetItemTip(int index, const std::string& tipText, int tipFlag)
{
    CItemData* item = ItemAt(index);
    if (item == nullptr)
        return;
    item->m_tipText = tipText;
    item->m_tipEnabled = tipFlag;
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

std::string CComboBoxExt::GetItemTip(int index) const
{
    std::string text;
    GetItemTip(index, text);
    return text;
}

void CComboBoxExt::SetItemTipFlag(int index, int flag)
{
    CItemData* item = ItemAt(index);
    if (item != nullptr)
        item->m_tipEnabled = flag;
}

int CComboBoxExt::GetItemTipFlag(int index) const
{
    const CItemData* item = ItemAt(index);
    return item == nullptr ? 0 : item->m_tipEnabled;
}

int CComboBoxExt::FindTipText(int start, const std::string& text) const
{
    // Positions are rows of the present list, so hidden entries are not searched. A row without a
    // record adds an empty tip to keep tips and rows in step.
    std::vector<std::string> tips;
    for (int i = 0; i < count(); ++i)
        tips.push_back(ItemAt(i) != nullptr ? ItemAt(i)->m_tipText : std::string());
    return CComboBoxExtItems::FindTipText(tips, start, text);
}

int CComboBoxExt::FindTipTextExact(int start, const std::string& text) const
{
    // Built per row as in FindTipText, so the index found is a row of the present list.
    std::vector<std::string> tips;
    for (int i = 0; i < count(); ++i)
        tips.push_back(ItemAt(i) != nullptr ? ItemAt(i)->m_tipText : std::string());
    return CComboBoxExtItems::FindTipTextExact(tips, start, text);
}

int CComboBoxExt::SelectTipText(int start, const std::string& text)
{
    const int found = FindTipText(start, text);
    // A miss leaves the current entry as it was.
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
    // Turns the height back into a number of rows. With rows of 20 on a screen 768 high the sum
    // passes half at 400, which makes 20 rows.
    int shown = 0;
    for (int sum = 0; shown < static_cast<int>(heights.size()) && sum < height; ++shown)
        sum += heights[static_cast<size_t>(shown)];
    // An empty list counts 0 rows and is raised to 1.
    setMaxVisibleItems(std::max(1, shown));
}

int CComboBoxExt::ShowItem(CItemData* item)
{
    if (item == nullptr || item->m_inList)
        return -1;
    // Back at its place among the listed entries, in insertion order.
    int at = 0;
    // Counts the listed entries stored before this one. Of A, B, C with B and C hidden, C goes to
    // row 1; had B come back first, C would go to row 2.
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
            // The row goes but the record stays in m_items, so ShowItem can insert it again. The
            // answer is the row it had.
            RemoveEntry(i);
            item->m_inList = false;
            return i;
        }
    }
    return -1;
}

void CComboBoxExt::SetBackColour(const QColor& colour)
{
    m_backColour = colour;
    // The edit field, or the selection field of a list-only combo box.
    QWidget* field = lineEdit() != nullptr ? static_cast<QWidget*>(lineEdit()) : this;
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, colour);
    // Styles may draw a list-only combo box in the button colour, so both roles are set.
    if (field == this)
        colours.setColor(QPalette::Button, colour);
    field->setPalette(colours);
}

void CComboBoxExt::ResetContent()
{
    clear();
    // When the filter has hidden every entry, clear() finds no rows and raises no removal signal,
    // so the records are dropped here as well.
    m_items.clear();
    m_typing = false;
}

void CComboBoxExt::ShowEveryItem()
{
    // ShowItem passes over entries already listed and does not resize m_items, so the loop stays
    // valid.
    for (const auto& item : m_items)
        ShowItem(item.get());
}

void CComboBoxExt::keyPressEvent(QKeyEvent* event)
{
    // Completing after a deletion would put the deleted end straight back. The flag is set before
    // the base class hands the key to the edit field, because OnEditChange runs inside that call
    // and allows completion again for the next key.
    if (m_filterMode == 2 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace))
        m_completionAllowed = false;
    QComboBox::keyPressEvent(event);
}

void CComboBoxExt::TypedIntoList(const QKeyEvent& event)
{
    if (lineEdit() == nullptr)
        return;
    // The key goes straight to the edit field and bypasses keyPressEvent, so the flag is set here
    // too.
    if (m_filterMode == 2 && (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace))
        m_completionAllowed = false;
    // sendEvent needs an event it may change, and the one passed in is const.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   static_cast<ushort>(event.count()));
    QApplication::sendEvent(lineEdit(), &copy);
}

void CComboBoxExt::OnEditChange(const QString& text)
{
    QLineEdit* edit = lineEdit();
    if (m_filterMode == 0 || edit == nullptr)
        return;
    HideEditTip();
    // Read before filtering, because removing the current entry can replace the field's text and
    // move the caret.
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
    // With nothing to offer, the whole list comes back: through hidePopup when the list is open,
    // directly when it is closed.
    if (count() == 0 || typed.empty()) {
        if (view()->isVisible())
            hidePopup();
        else
            ShowEveryItem();
    } else {
        showPopup();
        AdjustDropDownHeight();
        if (m_filterMode == 2 && m_completionAllowed) {
            // Only matches are listed now, so row 0 begins with the typed text. Typing "ab" with
            // "Abcd" in row 0 shows "Abcd" with "cd" selected, and the next character typed
            // replaces that part.
            shown = itemText(0);
            completed = true;
        }
    }
    m_autoCompleted = completed;
    // Undoes what the row changes did to the field. setText does not emit textEdited, so the
    // filter does not start again.
    edit->setText(shown);
    if (completed && shown.size() > caret)
        edit->setSelection(caret, static_cast<int>(shown.size()) - caret);
    else
        edit->setCursorPosition(std::min(caret, static_cast<int>(shown.size())));
    m_completionAllowed = true;
    // Taken last: the filter's moves in the open list are not the user's.
    m_editSel = {caret, caret};
}

void CComboBoxExt::showPopup()
{
    HideEditTip();
    // Measures the listed entries alone. OnEditChange calls this after filtering, so the width
    // follows the entries that are left.
    if (m_autoWidth) {
        const QFontMetrics metrics = view()->fontMetrics();
        std::vector<int> widths;
        for (int i = 0; i < count(); ++i)
            widths.push_back(metrics.horizontalAdvance(itemText(i)));
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        view()->setMinimumWidth(
            CComboBoxExtItems::DropDownWidth(widths, metrics.averageCharWidth(), kEdge, scrollBar, width()));
    }
    QComboBox::showPopup();
}

void CComboBoxExt::hidePopup()
{
    QComboBox::hidePopup();
    m_list->HideTip();
    QLineEdit* edit = lineEdit();
    if (edit == nullptr) {
        ShowEveryItem();
        m_typing = false;
        return;
    }
    const QString text = edit->text();
    const int caret = edit->cursorPosition();
    const bool hadSelection = edit->hasSelectedText();
    // Gives -1 when nothing is selected, so it is used only under hadSelection.
    const int selStart = edit->selectionStart();
    const int selLength = static_cast<int>(edit->selectedText().size());
    ShowEveryItem();
    // Showing entries again may move the current entry; the field keeps its text.
    edit->setText(text);
    if (hadSelection)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(caret);
    // Queued, so it runs after the closing has finished and every entry is listed again; findText
    // then also meets those the filter had hidden. The text is captured by value because the field
    // may change before that.
    if (m_typing && !text.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, text] { OnCloseUpText(text); }, Qt::QueuedConnection);
    m_typing = false;
}

void CComboBoxExt::OnCloseUpText(const QString& text)
{
    QLineEdit* edit = lineEdit();
    if (edit == nullptr)
        return;
    const int entry = findText(text, Qt::MatchFixedString); // whole text, ignoring case
    if (entry >= 0)
        setCurrentIndex(entry);
    else
        edit->setText(text);
    if (m_autoCompleted)
        return;
    // The selection typed into, or the whole text after a move in the list;
    // a text that is an entry gets the caret at its end.
    EditSelection sel = m_editSel;
    const int length = static_cast<int>(edit->text().size());
    if (sel.start == 0 && sel.end == 0 && entry >= 0)
        sel = {length, length};
    // A selection of {0, -1} on a text of 5 becomes 0 to 5 and selects it all. Both ends are
    // clipped because the field may now hold a shorter text.
    const int end = sel.end < 0 ? length : std::min(sel.end, length);
    const int start = std::min(sel.start, length);
    QMetaObject::invokeMethod(
        this,
        [edit, start, end] {
            if (end > start)
                edit->setSelection(start, end - start);
            else
                edit->setCursorPosition(start);
        },
        Qt::QueuedConnection);
}

QRect CComboBoxExt::HotArea() const
{
    // The style decides where the field lies beside the arrow. The rectangle is in this widget's
    // coordinates, so global points and points of the edit field are mapped before they are
    // compared with it.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

const QLabel* CComboBoxExt::ShownEditTip() const
{
    return m_tip->isVisible() ? m_tip.get() : nullptr;
}

void CComboBoxExt::HideEditTip()
{
    m_tip->hide();
}

void CComboBoxExt::EditTipAt(const QPoint& at)
{
    if (!m_editTooltip)
        return;
    m_mouseCheck.start();
    const QRect hot = HotArea();
    if (!hot.contains(at) || m_typing || view()->isVisible()) {
        HideEditTip();
        return;
    }
    const QString text = currentText();
    // With no current entry ItemAt gives null, which EditTip accepts: there is no entry tip then,
    // but text too wide for the field still gets its own.
    const CComboBoxExtItems::Tip tip =
        CComboBoxExtItems::EditTip(ItemAt(currentIndex()), m_useEntryTipText, text.toStdString(),
                                   fontMetrics().horizontalAdvance(text), hot.width());
    if (!tip.show) {
        HideEditTip();
        return;
    }
    m_tip->setText(QString::fromStdString(tip.text));
    m_tip->adjustSize();
    QPoint place = hot.topLeft(); // the whole text over the field
    if (m_useEntryTipText) {
        // The width left beside the field serves as the upward shift: 150 in all with a field of
        // 130 puts the tip 20 above the field's top. At the left, a tip 80 wide beside a field
        // starting at 2 goes to -78 and so ends where the field begins.
        const int button = rect().width() - hot.width();
        place.setX(m_tipLeft ? hot.left() - m_tip->width() : hot.right());
        place.setY(m_tipAbove ? hot.top() - button : hot.top() + 3);
    }
    m_tip->move(mapToGlobal(place));
    m_tip->show();
}

void CComboBoxExt::mouseMoveEvent(QMouseEvent* event)
{
    EditTipAt(event->position().toPoint());
    QComboBox::mouseMoveEvent(event);
}

bool CComboBoxExt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Moves over the edit field go to that widget and not to mouseMoveEvent, and their
        // position is in its coordinates. The event is not consumed here, so the field can still
        // select text with the mouse.
        EditTipAt(lineEdit()->mapTo(this, move->position().toPoint()));
    }
    return QComboBox::eventFilter(watched, event);
}
