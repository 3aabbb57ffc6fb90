// Every fuzz target runs in a home of its own, as the tests do: the profiles,
// logs and files a reader writes never reach the real home.
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TemporaryHome.h"

namespace {

__attribute__((constructor(101))) void MakeFuzzHome()
{
    temporaryhome::Make();
}

__attribute__((destructor(101))) void RemoveFuzzHome()
{
    temporaryhome::Remove();
}

} // namespace

void fuzz::LoadBuiltInProductsOnce()
{
    static const bool loaded = [] {
        const std::string data = HomeFolder() + "/fuzz-products";
        std::filesystem::create_directories(data);
        sampledesign::LoadBuiltInProducts(data);
        return true;
    }();
    (void)loaded;
}
