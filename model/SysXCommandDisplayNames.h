#pragma once
// The command names the message trace prints, indexed by the command number.
// They are a narrower, readable set of their own: the identifiers of
// model/SysXMessageNames.h are not used in traces.
#include <cstddef>

constexpr size_t kSysXCommandDisplayNameCount = 130;

// Entry n names command n. The last entry is the count of commands, not a command.
extern const char* const kSysXCommandDisplayNames[kSysXCommandDisplayNameCount];

// The display name of a command; a number of 130 or more reports an assertion
// and gives the empty text.
const char* GetSysXCommandDisplayName(unsigned cmd);
