#pragma once
// The choices before logic nodes are inserted under a parent. Logic nodes are
// normally inserted without a question; with Shift held the insert dialog
// asks for the count and the description.
#include <cstdint>
#include <string>

class CXNode;

// The number of nodes of the kind to insert under the parent: 1 at once
// without Shift (text left as it is); with Shift the dialog's count, with its
// description in text, or 0 when the user cancelled. Main thread.
uint32_t PromptInsertOptions(int kind, CXNode* parent, std::string& text);
