#pragma once
// Reads a duration typed into a cell: plain seconds ("90"), minutes and
// seconds or hours, minutes and seconds between colons ("1:30", "1:02:03"),
// or numbers marked with "h" and "m" where the digits after "h" are minutes
// and those after "m" seconds ("1h30m15", "90m", "2h", "1h30"); each may end
// in "." and a fraction of a second (".5" is 50 hundredths, ".05" five).
// Seconds and minutes above 59 carry over; more than 45 hours, a fraction
// above 99 hundredths, a text of more than 20 characters or any other form
// fail, leaving the output as it was. An empty text is one second. The text
// is lower-cased in place.
#include <cstdint>
#include <string>

bool ParseDurationText(std::string& text, uint32_t* hundredths);
