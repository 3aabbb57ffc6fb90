/*
 * Sets up the process-wide node factory once, then reads design files into new roots and writes
 * roots back to files. LoadDesignNodeClassesOnce must run before the first OpenDesign, so that the
 * factory has its classes when records are replayed. The folder and the factory contents are
 * shared by all inputs, while a root belongs to the caller.
 */
#include "tests/fuzz/DesignFuzzRoots.h"

#include <cstdlib>
#include <filesystem>

#include "comms/Workgroup.h"
#include "devices/NodeClasses.h"
#include "foundation/IPv4.h"
#include "logic/LogicNodeClasses.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "subnets/SubnetNodeClasses.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
constexpr uint32_t kDesignAddress = 0xC0000201; // 192.0.2.1
constexpr uint32_t kNetmask = 0xFFFFFF00;
} // namespace

const std::string& fuzz::DesignFolder()
{
    static const std::string folder = [] {
        const std::string path = HomeFolder() + "/design-fuzz";
        std::filesystem::create_directories(path + "/data");
        return path;
    }();
    return folder;
}

void fuzz::LoadDesignNodeClassesOnce()
{
    static const bool loaded = [] {
        // This must come before LoadProducts, and the last argument replaces a value inherited
        // from the environment.
        setenv(kCommonDataFolderVariable, (DesignFolder() + "/data").c_str(), 1);
        CNodeFactory& factory = GetNodeFactory();
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterNodeClasses(factory);
        RegisterLogicNodeClasses(factory);
        RegisterSubnetNodeClasses(factory);
        // The product information comes from the factory, so the local node gets it only after the
        // products are loaded.
        CXDomain& local = GetLocalNode();
        local.SetProductInfo(factory.GetProductInfoBySubFamily(local.GetSubFamily()));
        return true;
    }();
    (void)loaded;
}

std::unique_ptr<CSysXRoot> fuzz::OpenDesign(const std::string& path, bool& loaded)
{
    CWorkgroup record;
    record.SetName("Fuzz", false);
    record.SetInterface(IPv4Interface("eth0", IPv4(kDesignAddress), IPv4(kNetmask), IPv4(), IPv4()));
    std::unique_ptr<CSysXRoot> root(CreateSysXRoot(record, nullptr, false));
    Check(root != nullptr, "the shell's root is made");
    CWin32FileMngr file(path);
    // StartThread gives 0 for success. The root is returned after a failed load too, so the caller
    // must destroy it either way.
    loaded = file.StartThread(root.get(), false) == 0;
    return root;
}

bool fuzz::SaveDesign(CSysXRoot& root, const std::string& path)
{
    CWin32FileMngr file(path);
    return file.Write(&root, false);
}
