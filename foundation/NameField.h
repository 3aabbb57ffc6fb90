#pragma once
// A fixed name field of 64 characters: a terminated text of at most 63.
#include <cstddef>
#include <string>

constexpr size_t kNameFieldSize = 64;
using NameField = char[kNameFieldSize];

// Copies a text shorter than 64 characters with its terminator and answers the
// field. A null or longer text reports an assertion and leaves the field as it was.
char* CopyName64(NameField& field, const char* text);
// The same for a text the caller knows is not null.
void CopyName64Checked(NameField& field, const char* text);
char* CopyName64Checked(NameField& field, const std::string& text);
