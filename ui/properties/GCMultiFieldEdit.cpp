/*
 * Joins field texts, separators, a prefix and a suffix into one line and keeps the character range
 * of each field, so that keys and clicks can select a whole field. SetFieldLayout has to succeed
 * first, as it fixes the field count, widths and ranges that the rest relies on. Later text
 * changes go through SetFieldTexts and RefreshText, which also updates the window if one is
 * attached. Derived classes supply what typing does, as OnChar is empty here.
 */
#include "ui/properties/GCMultiFieldEdit.h"

#include "foundation/Diagnostics.h"
#include "ui/properties/GCNumBase.h"
#include "ui/properties/MultiFieldWindow.h"

namespace {

constexpr const char* kSource = "GCMultiFieldEdit";

bool IsContinuation(char c)
{
    // In UTF-8 the bytes after the first one of a character have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// Counts characters instead of bytes, because the ranges are character positions: a degree sign
// takes two bytes but adds one.
int CGCMultiFieldEdit::CharCount(const std::string& text)
{
    int count = 0;
    for (const char c : text) {
        if (!IsContinuation(c))
            ++count;
    }
    return count;
}

std::string CGCMultiFieldEdit::FirstChars(const std::string& text, int count)
{
    size_t end = 0;
    // Moves on by whole characters, so a cut never leaves part of a multi-byte one; a text shorter
    // than the count is returned complete.
    for (int n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && IsContinuation(text[end]))
            ++end;
    }
    return text.substr(0, end);
}

bool CGCMultiFieldEdit::SetFieldLayout(std::vector<std::string> templates, std::vector<std::string> separators,
                                       std::string prefix, std::string suffix)
{
    // All checks come before the first assignment, so a refused layout leaves the previous one in
    // force.
    if (separators.empty() || templates.empty()) {
        ReportAssert(kSource, __LINE__);
        return false;
    }
    // One separator fits any number of fields; with more, there must be one for each gap, so four
    // fields take three.
    if (separators.size() >= 2 && separators.size() != templates.size() - 1) {
        ReportAssert(kSource, __LINE__);
        return false;
    }
    for (const std::string& fieldTemplate : templates) {
        if (fieldTemplate.empty()) {
            ReportAssert(kSource, __LINE__);
            return false;
        }
    }
    m_Prefix = std::move(prefix);
    m_Suffix = std::move(suffix);
    m_FieldCount = static_cast<int>(templates.size());
    m_CurrentField = 0;
    m_Separators = std::move(separators);
    m_Widths.clear();
    m_Ranges.clear();
    for (const std::string& fieldTemplate : templates)
        m_Widths.push_back(CharCount(fieldTemplate));
    // The widths have to be measured before this move empties the templates.
    m_FieldTexts = std::move(templates);
    // Ranges run from the first character to one past the last. Widths 1, 2, 2 and 6 with ":" and
    // no prefix give 0-1, 2-4, 5-7 and 8-14.
    int start = CharCount(m_Prefix);
    for (int i = 0; i < m_FieldCount; ++i) {
        if (i > 0)
            start += CharCount(m_Separators.size() == 1 ? m_Separators[0] : m_Separators[i - 1]);
        m_Ranges.emplace_back(start, start + m_Widths[i]);
        start += m_Widths[i];
    }
    m_bLayoutSet = true;
    RefreshText();
    return true;
}

bool CGCMultiFieldEdit::SetFieldLayout(std::vector<std::string> templates, std::vector<std::string> separators,
                                       std::string suffix)
{
    return SetFieldLayout(std::move(templates), std::move(separators), std::string(), std::move(suffix));
}

bool CGCMultiFieldEdit::SetFieldTexts(const std::vector<std::string>& texts)
{
    if (texts.size() < static_cast<size_t>(m_FieldCount)) {
        ReportAssert(kSource, __LINE__);
        return false;
    }
    // Longer texts are cut to the template's width, but shorter ones are not padded. The ranges
    // are not computed again, so callers should pass texts of full width to keep the selection
    // aligned.
    for (int i = 0; i < m_FieldCount; ++i)
        m_FieldTexts[i] = FirstChars(texts[i], m_Widths[i]);
    RefreshText();
    return true;
}

void CGCMultiFieldEdit::RefreshText()
{
    if (m_Ranges.empty() || m_Widths.empty()) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    std::string text = m_Prefix;
    for (int i = 0; i < m_FieldCount; ++i) {
        text += m_FieldTexts[i];
        if (i + 1 < m_FieldCount)
            text += m_Separators.size() == 1 ? m_Separators[0] : m_Separators[i];
    }
    text += m_Suffix;
    m_Text = std::move(text);
    // The text is kept even without a window, and SetWindow hands it over once one is attached.
    if (m_pWindow != nullptr) {
        m_pWindow->SetWindowText(m_Text);
        SelectCurrent();
    }
}

void CGCMultiFieldEdit::SelectCurrent()
{
    if (m_pWindow == nullptr || m_CurrentField < 0 || m_CurrentField >= m_FieldCount)
        return;
    m_pWindow->SelectRange(m_Ranges[m_CurrentField].first, m_Ranges[m_CurrentField].second);
}

bool CGCMultiFieldEdit::SelectField(int index)
{
    if (index < 0 || index >= m_FieldCount) {
        ReportAssert(kSource, __LINE__);
        return false;
    }
    m_CurrentField = index;
    if (m_Ranges.empty())
        ReportAssert(kSource, __LINE__);
    else
        SelectCurrent();
    return true;
}

std::pair<int, int> CGCMultiFieldEdit::GetFieldRange(int index) const
{
    if (index < 0 || index >= m_FieldCount)
        return {0, 0};
    return m_Ranges[index];
}

void CGCMultiFieldEdit::SetWindow(IMultiFieldWindow* window)
{
    m_pWindow = window;
    if (m_pWindow != nullptr && m_bLayoutSet)
        RefreshText();
}

void CGCMultiFieldEdit::OnKeyDown(uint32_t key)
{
    if (m_FieldCount == 0)
        return;
    // Moves wrap at both ends: with four fields, Right on the last goes to the first. Any other
    // key only selects the current field again.
    if (key == kKeySpace || key == kKeyRight)
        m_CurrentField = m_CurrentField + 1 >= m_FieldCount ? 0 : m_CurrentField + 1;
    else if (key == kKeyLeft)
        m_CurrentField = m_CurrentField <= 0 ? m_FieldCount - 1 : m_CurrentField - 1;
    SelectCurrent();
}

void CGCMultiFieldEdit::OnChar(char /*ch*/)
{
}

void CGCMultiFieldEdit::OnLButtonDown(int x, int y)
{
    if (m_Ranges.empty()) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    // Without a window the position counts as 0, which picks the first field.
    const int pos = m_pWindow != nullptr ? m_pWindow->CharFromPos(x, y) : 0;
    const int last = m_FieldCount - 1;
    int field = 0;
    if (pos <= m_Ranges[0].second) {
        field = 0;
    } else if (pos >= m_Ranges[last].second) {
        field = last;
    } else {
        for (int i = 1; i <= last; ++i) {
            // A click on a separator belongs to the field after it. The loop does not stop at a
            // match, so where two spans share an end the later field wins: with the ranges 2-4 and
            // 5-7, position 4 picks the latter.
            if (m_Ranges[i - 1].second <= pos && pos <= m_Ranges[i].second)
                field = i;
        }
    }
    m_CurrentField = field;
    SelectCurrent();
}

void CGCMultiFieldEdit::OnSetFocus()
{
    if (m_Ranges.empty()) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    SelectCurrent();
}

// True means the key was used and the field may have changed, so the caller knows when its text
// needs rebuilding.
bool CGCMultiFieldEdit::StepOrReset(CGCNumBase* field, uint32_t key)
{
    if (field == nullptr)
        return false;
    switch (key) {
    case kKeyBack:
    case kKeyDelete:
        field->Reset();
        return true;
    case kKeyUp:
        field->Increment();
        return true;
    case kKeyDown:
        field->Decrement();
        return true;
    default:
        return false;
    }
}
