#include "ui/properties/XTPPropertyGridItem.h"

#include <algorithm>
#include <utility>

CXTPPropertyGridItem::CXTPPropertyGridItem(const std::string& caption, const std::string& value)
    : m_Value(value), m_DefaultValue(value)
{
    const size_t split = caption.find('\n');
    m_Caption = caption.substr(0, split);
    if (split != std::string::npos)
        m_Description = caption.substr(split + 1);
}

CXTPPropertyGridItem::~CXTPPropertyGridItem() = default;

void CXTPPropertyGridItem::SetValue(const std::string& value)
{
    m_Value = value;
}

void CXTPPropertyGridItem::SetValueAndDefault(const std::string& value)
{
    SetValue(value);
    m_DefaultValue = m_Value;
}

bool CXTPPropertyGridItem::IsValueChanged() const
{
    return m_Value != m_DefaultValue;
}

void CXTPPropertyGridItem::OnValueChanged(const std::string& value)
{
    SetValue(value);
}

bool CXTPPropertyGridItem::OnRequestEdit()
{
    return true;
}

bool CXTPPropertyGridItem::OnAfterEdit(std::string& /*text*/)
{
    return true;
}

bool CXTPPropertyGridItem::CommitEdit(std::string text)
{
    m_EntryNotice.clear();
    if (GetReadOnly() || !OnAfterEdit(text))
        return false;
    OnValueChanged(text);
    return true;
}

std::string CXTPPropertyGridItem::TakeEntryNotice()
{
    return std::exchange(m_EntryNotice, std::string());
}

CXTPPropertyGridItem* CXTPPropertyGridItem::AddChildItem(std::unique_ptr<CXTPPropertyGridItem> child)
{
    if (!child)
        return nullptr;
    child->m_pParent = this;
    m_Children.push_back(std::move(child));
    CXTPPropertyGridItem* added = m_Children.back().get();
    added->OnAddChildItem();
    return added;
}

std::unique_ptr<CXTPPropertyGridItem> CXTPPropertyGridItem::RemoveChildItem(const CXTPPropertyGridItem* child)
{
    const auto found = std::find_if(m_Children.begin(), m_Children.end(),
                                    [child](const std::unique_ptr<CXTPPropertyGridItem>& own) { return own.get() == child; });
    if (found == m_Children.end())
        return nullptr;
    std::unique_ptr<CXTPPropertyGridItem> removed = std::move(*found);
    m_Children.erase(found);
    removed->m_pParent = nullptr;
    return removed;
}
