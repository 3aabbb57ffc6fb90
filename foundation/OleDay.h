#pragma once
// OLE automation dates: whole days counted from 30 December 1899, and the
// clock time of a fraction of a day.
#include <cstdint>

// The day number of a date (month 1-12): the Julian day number less 2415019,
// so 30 December 1899 is 0 and 1 January 1900 is 2.
int32_t DateToOleDay(int32_t day, int32_t month, int32_t year);

// Hours, minutes and seconds of a fraction of a day, each rounded down. A
// fraction that is not a finite number of a size the fields can hold reports
// an assertion and gives 0:00:00.
void DayFractionToHMS(double fraction, int32_t& hours, int32_t& minutes, int32_t& seconds);
