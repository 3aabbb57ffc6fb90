#pragma once
// The names of the action codes, the low byte of every scene word. Keys store the
// action of each function under its name in JSON and read it back by name, so the
// names are file vocabulary: each stays exactly as written here, blanks and all.
#include <cstddef>
#include <string_view>

struct ActionNameRow {
    int code;         // action code, 0 to 255
    const char* name; // plain ASCII
};

constexpr size_t kActionNameCount = 119;

// The scene word's code for "no action". No row has it, so a reader can tell a
// name it does not know from a real action (0 is "Scene Redirect").
constexpr int kNoAction = 123;

// One row per action code 0 to 118, in code order; codes and names are unique.
extern const ActionNameRow kActionNames[kActionNameCount];

// The name of the action; an empty text when no row has the code.
const char* LookupActionName(int code);

// The code whose name equals the text byte for byte (nothing trimmed, case counts);
// kNoAction when no row has that name. The reader decides what to do with a miss.
int LookupActionCode(std::string_view name);
