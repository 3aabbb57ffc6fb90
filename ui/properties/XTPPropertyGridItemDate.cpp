#include "ui/properties/XTPPropertyGridItemDate.h"

#include <cstdio>

namespace {
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}
} // namespace

CXTPPropertyGridItemDate::CXTPPropertyGridItemDate(const std::string& caption, const GridDate& date)
    : CXTPPropertyGridItem(caption), m_Date(date)
{
    SetFlags(kFlagHasEdit | kFlagHasComboButton);
    SetValueAndDefault(DateText(date.year, date.month, date.day));
}

void CXTPPropertyGridItemDate::SetDate(int year, int month, int day)
{
    m_Date.year = year;
    m_Date.month = month;
    m_Date.day = day;
    SetValue(DateText(year, month, day));
}

bool CXTPPropertyGridItemDate::OnAfterEdit(std::string& text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ParseDate(text, year, month, day))
        return false;
    text = DateText(year, month, day);
    return true;
}

void CXTPPropertyGridItemDate::OnValueChanged(const std::string& value)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (ParseDate(value, year, month, day))
        SetDate(year, month, day);
}

std::string CXTPPropertyGridItemDate::DateText(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return text;
}

bool CXTPPropertyGridItemDate::ParseDate(const std::string& text, int& year, int& month, int& day)
{
    int y = 0;
    int m = 0;
    int d = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%5d-%2d-%2d%n", &y, &m, &d, &used) != 3 || used != static_cast<int>(text.size()))
        return false;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m))
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}
