#pragma once
// The choices before logic nodes are inserted under a parent. Logic nodes are
// normally inserted without a question; with Shift held the insert dialog
// would ask for the count and the description.
#include <cstdint>
#include <string>

class CXNode;

// The number of nodes of the kind to insert under the parent; text is left
// as it is. Main thread.
uint32_t PromptInsertOptions(int kind, CXNode* parent, std::string& text);
