#pragma once
// A date item: a calendar date shown as "YYYY-MM-DD", chosen from a drop-down
// calendar or typed. The time of day it was made with is kept, so a changed
// date writes the same time of that day.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

struct GridDate {
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class CXTPPropertyGridItemDate : public CXTPPropertyGridItem {
public:
    CXTPPropertyGridItemDate(const std::string& caption, const GridDate& date);

    const GridDate& GetDate() const { return m_Date; }
    // The date (the time of day stays) and its text.
    void SetDate(int year, int month, int day);

    // Only a real date in the item's form is taken.
    bool OnAfterEdit(std::string& text) override;
    void OnValueChanged(const std::string& value) override;
    // The edit was left without taking anything.
    virtual void OnCancelEdit() {}
    // The drop-down button was pressed: the calendar opens.
    virtual void OnInplaceButtonDown() {}

    static std::string DateText(int year, int month, int day);
    // A "YYYY-MM-DD" text of a real date; false for anything else.
    static bool ParseDate(const std::string& text, int& year, int& month, int& day);

private:
    GridDate m_Date;
};
