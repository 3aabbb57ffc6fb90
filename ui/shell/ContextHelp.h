#pragma once
// Context help by topic group and node, shown by the application; message
// boxes open it on F1. With Shift and Ctrl held, the topic number is shown
// first (the help-id dialog), so that writers of the help can find a topic.
// Until the application installs its help, a request is only logged.
#include <Qt>

#include <cstdint>

class IContextHelp {
public:
    virtual ~IContextHelp() = default;
    // node: the node the help is about, or null.
    virtual void ShowContextHelp(uint32_t topicGroup, const void* node) = 0;
};

// Installs the application's help (null goes back to the logging one).
void SetContextHelp(IContextHelp* help);
// The help as callers use it: the help-id step, then the installed help.
IContextHelp& GetContextHelp();
// Whether the held keys ask for the topic number first: Shift and Ctrl both.
bool HelpIdWanted(Qt::KeyboardModifiers held);
