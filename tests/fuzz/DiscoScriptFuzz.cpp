// A re-addressing script as the user picks it for discovery: lines of
// serials (one or a range), addresses, masks, ports and a workgroup name.
// However long the ranges it names, it makes no more entries than discovery
// holds routers, each with its workgroup name ended inside its field.
#include <cstring>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<CDisco::ScriptEntry> entries = CDisco::ReadScript(text);
    fuzz::Check(entries.size() <= CDisco::kMostScriptEntries, "no more entries than discovery holds routers");
    for (const CDisco::ScriptEntry& entry : entries)
        fuzz::Check(std::memchr(entry.workgroupName, '\0', sizeof entry.workgroupName) != nullptr,
                    "a workgroup name ends inside its field");
    return 0;
}
