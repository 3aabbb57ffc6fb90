#include "ui/kit/PromptInsertOptions.h"

uint32_t PromptInsertOptions(int /*kind*/, CXNode* /*parent*/, std::string& /*text*/)
{
    // Without Shift: one node with the defaults. With Shift the insert dialog
    // would ask instead; it is not there yet, and its callers insert one node
    // with the defaults whatever it answers, so the answer is the same.
    return 1;
}
