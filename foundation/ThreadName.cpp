#include "foundation/ThreadName.h"

#include "platform/Thread.h"

void SetThreadName(uint32_t threadId, const char* name)
{
    // Like the debugger convention it stands for, naming has no effect when it cannot be done.
    platform::NameThread(threadId, name);
}
