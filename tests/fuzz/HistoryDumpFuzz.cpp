// A message dump file as a user opens it in a history: replayed into a
// design-only root (the routers it names are made first), or recorded into
// the history with Shift held. The first byte picks the keys, the rest is the
// file. Reading stops at the first record that is not sound; every message
// replayed had a whole record of its own.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "devices/HistoryBaseDE.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/SampleDesign.h"

namespace {

bool g_shift = false;
bool g_control = false;

class FuzzHistory : public CHistoryBaseDE {
public:
    FuzzHistory() : CHistoryBaseDE("Fuzz", 0x10000, 1500) {}
};

void Prepare()
{
    static const bool ready = [] {
        fuzz::LoadBuiltInProductsOnce();
        CXDomain::DesignServices services;
        services.isShiftHeld = [] { return g_shift; };
        services.isControlHeld = [] { return g_control; };
        CXDomain::SetDesignServices(services);
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Prepare();
    g_shift = (data[0] & 1) != 0;
    g_control = (data[0] & 2) != 0;
    const std::string path = fuzz::HomeFolder() + "/dump.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    std::unique_ptr<CSysXRoot> root = sampledesign::NewDesignRoot();
    root->SetFlag(CXNode::DesignOnly, true);
    FuzzHistory history;
    const uint32_t replayed = history.LoadFromFile(path, root.get());
    // A file word, then at least 8 bytes a record.
    fuzz::Check(size - 1 >= 4 + size_t{replayed} * 8 || replayed == 0, "each message had a record of its own");
    return 0;
}
