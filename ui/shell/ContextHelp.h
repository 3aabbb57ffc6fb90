#pragma once
// Context help by topic group and node, shown by the application; message
// boxes open it on F1. Until the application installs its help, a request is
// only logged.
#include <cstdint>

class IContextHelp {
public:
    virtual ~IContextHelp() = default;
    // node: the node the help is about, or null.
    virtual void ShowContextHelp(uint32_t topicGroup, const void* node) = 0;
};

// Installs the application's help (null goes back to the logging one).
void SetContextHelp(IContextHelp* help);
IContextHelp& GetContextHelp();
