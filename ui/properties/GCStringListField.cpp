/*
 * Keeps a list of texts and the index of the current one, which typing, stepping and editing the
 * list all move. The index is -1 exactly while the list is empty, so the stepping methods can
 * compute with it after one empty check. Typed characters gather in a prefix that lasts from one
 * OnChar to the next until no item starts with it or SelectItem drops it.
 */
#include "ui/properties/GCStringListField.h"

#include <cctype>

namespace {

bool SameNoCase(char a, char b)
{
    // The casts are needed because tolower is undefined for a negative char, which a byte above
    // 127 can be.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameNoCase(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

bool CGCStringListField::FindPrefix()
{
    for (size_t i = 0; i < m_Items.size(); ++i) {
        // The first match in list order wins; without a match the current item stays.
        if (m_Items[i].size() >= m_Typed.size() && EqualNoCase(m_Items[i].substr(0, m_Typed.size()), m_Typed)) {
            m_Current = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool CGCStringListField::OnChar(char ch)
{
    if (m_Items.empty())
        return false;
    m_Typed += ch;
    // With Apple and Banana, "b" then "a" picks Banana; another "a" makes "baa", which fails, so
    // the prefix restarts as "a" and picks Apple.
    if (FindPrefix())
        return true;
    m_Typed.assign(1, ch);
    if (FindPrefix())
        return true;
    m_Typed.clear();
    return false;
}

void CGCStringListField::Reset()
{
    if (!m_Items.empty())
        m_Current = 0;
}

std::string CGCStringListField::GetText() const
{
    return GetItem(m_Current);
}

std::string CGCStringListField::AddItem(const std::string& text)
{
    m_Items.push_back(text);
    if (m_Current < 0)
        m_Current = 0;
    return GetText();
}

void CGCStringListField::ClearItems()
{
    m_Items.clear();
    m_Current = -1;
}

bool CGCStringListField::RemoveItem(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        return false;
    // Must be read before the index moves. With item 2 current, removing item 0 makes the index 1,
    // still the same text; removing the current item selects the one before it, or the new first.
    const bool wasCurrent = index == m_Current;
    m_Items.erase(m_Items.begin() + index);
    if (m_Items.empty())
        m_Current = -1;
    else if (m_Current >= index && m_Current > 0)
        --m_Current;
    return wasCurrent;
}

int32_t CGCStringListField::FindItem(const std::string& text) const
{
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (EqualNoCase(m_Items[i], text))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CGCStringListField::SelectItem(const std::string& text)
{
    m_Typed.clear();
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i] == text) {
            m_Current = static_cast<int32_t>(i);
            return;
        }
    }
}

std::string CGCStringListField::GetItem(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        return std::string();
    return m_Items[static_cast<size_t>(index)];
}

std::string CGCStringListField::NextItem()
{
    if (m_Items.empty())
        return std::string();
    m_Current = (m_Current + 1) % static_cast<int32_t>(m_Items.size());
    return GetText();
}

std::string CGCStringListField::PreviousItem()
{
    if (m_Items.empty())
        return std::string();
    m_Current = m_Current <= 0 ? static_cast<int32_t>(m_Items.size()) - 1 : m_Current - 1;
    return GetText();
}
