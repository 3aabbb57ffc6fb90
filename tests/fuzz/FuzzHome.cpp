// Every fuzz target runs in a home of its own, as the tests do: the profiles,
// logs and files a reader writes never reach the real home.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzTarget.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "system/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TransportRoots.h"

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

void fuzz::LoadRouterProductsOnce()
{
    static const bool loaded = [] {
        InstallProcessServices();
        const std::string empty = HomeFolder() + "/router-products";
        std::filesystem::create_directories(empty);
        transportroots::LoadRouterProducts(empty);
        return true;
    }();
    (void)loaded;
}
