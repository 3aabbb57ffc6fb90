#pragma once
// The text that names a group wherever the program shows one: its name in the
// local node's group container (its type name when unnamed); "%s %u" of the
// language's word for a group and the number, with the assertion report, when
// there is no such container or group.
#include <cstdint>
#include <string>

std::string GetGroupNameOrNumber(uint32_t number);
