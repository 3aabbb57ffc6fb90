#pragma once
// Number-to-text conversions that the windows share: the numeric edit fields
// and the colour pickers show their values with them. Texts are UTF-8. Every
// conversion reads and writes numbers with a "." whatever the process locale
// is, so a value reads back the same on every machine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace StringPlus {

// The value with exactly that many decimals, rounded as printf's "%.Nf" rounds.
// A negative count counts as 0.
std::string DoubleToString(double value, int decimals);
std::string IntToString(int value);
// Fixed decimals that keep the given number of significant digits while the
// decimal point lies from 3 places before to 5 places after the first digit
// (0.0001 up to 99999.x); the compact "%g" form outside that span.
std::string DoubleToSignificantString(double value, int digits);
// The value that DoubleToString(value, decimals) shows.
double RoundToDecimals(double value, int decimals);
// The leading number of the text ("1.5x" gives 1.5), 0 when it starts with none.
double StringToDouble(std::string_view text);
// The leading decimal integer; out of range gives the nearest bound.
int StringToInt(std::string_view text);
// As StringToInt; a leading "-" negates in unsigned arithmetic ("-1" gives
// 4294967295), and out of range gives 4294967295.
unsigned StringToUInt(std::string_view text);
// A null pointer is an assertion report and gives "".
std::string IntPtrToString(const int* value);
// The compact form with 20 significant digits; a null pointer is an assertion
// report and gives "".
std::string DoubleToLongString(const double* value);
// The pointer's value as hexadecimal digits, two per byte of a pointer.
std::string PointerToString(const void* pointer);
std::string BoolToString(bool value);
// How many decimals the fraction of the value needs once rounded to 8
// decimals: 0.25 needs 2, 12.5 needs 1; 1 for a value without fraction. A null
// pointer is an assertion report and gives 1.
int CountSignificantDecimals(const double* value);
// The name itself when the list does not hold it, else the name followed by
// "(n)" with the smallest n from 0 up that the list does not hold.
std::string MakeUniqueName(const std::vector<std::string>& names, const std::string& name);

} // namespace StringPlus
