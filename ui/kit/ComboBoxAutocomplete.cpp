/*
 * Joins the completion logic to Qt's editable combo box. A key press first notes whether
 * completion is wanted and then goes to the base class, whose edit field emits textEdited;
 * OnEditUpdate answers by completing the text. The entries are copied into code-point strings for
 * each search, and edit positions are converted on the way in and out.
 */
#include "ui/kit/ComboBoxAutocomplete.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

#include "ui/kit/ComboAutocompleteLogic.h"

namespace {

std::u32string ToU32(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return std::u32string(characters.begin(), characters.end());
}

QString FromU32(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Edit positions count UTF-16 units, the logic counts characters.
int ToCharacters(const QString& text, int position) { return static_cast<int>(text.left(position).toUcs4().size()); }

// A character above 0xFFFF takes two UTF-16 units, so with one among them the first 3 characters
// end at unit 4.
int ToUnits(const std::u32string& text, int characters)
{
    return static_cast<int>(FromU32(text.substr(0, static_cast<size_t>(characters))).size());
}

} // namespace

CComboBoxAutocomplete::CComboBoxAutocomplete(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The completion is our own; Enter must not add the text as an entry.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboBoxAutocomplete::OnEditUpdate);
}

void CComboBoxAutocomplete::keyPressEvent(QKeyEvent* event)
{
    // Settled before the base class gets the key, because textEdited arrives during that call.
    m_autoComplete = true;
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        m_autoComplete = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        std::vector<std::u32string> entries;
        for (int i = 0; i < count(); ++i)
            entries.push_back(ToU32(itemText(i)));
        const QString text = lineEdit()->text();
        const int index = CComboAutocompleteLogic::FindExact(entries, ToU32(text));
        // An index of -1 clears the edit field, so a text that is no entry has to be put back.
        setCurrentIndex(index);
        if (index < 0)
            lineEdit()->setText(text);
        event->accept();
        emit SelectionChangeReported(index);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CComboBoxAutocomplete::OnEditUpdate(const QString& text)
{
    if (!m_autoComplete)
        return;
    QLineEdit* edit = lineEdit();
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    std::vector<std::u32string> entries;
    for (int i = 0; i < count(); ++i)
        entries.push_back(ToU32(itemText(i)));
    const std::u32string typed = ToU32(text);
    const CComboAutocompleteLogic::Completion completion = CComboAutocompleteLogic::Complete(
        entries, typed, ToCharacters(text, start), ToCharacters(text, end));
    if (completion.entry >= 0)
        setCurrentIndex(completion.entry);
    // Taking the entry may already have rewritten the field, so text and selection are set last.
    // setText does not emit textEdited, so this method is not entered again.
    edit->setText(FromU32(completion.text));
    const int selStart = ToUnits(completion.text, completion.selStart);
    const int selEnd = ToUnits(completion.text, completion.selEnd);
    if (selEnd > selStart)
        edit->setSelection(selStart, selEnd - selStart);
    else
        edit->setCursorPosition(selStart);
}
