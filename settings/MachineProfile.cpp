#include "settings/MachineProfile.h"

#include "foundation/tables/Base64.h"
#include "foundation/tables/DefaultProfileDocuments.h"
#include "settings/ProfileInstance.h"

namespace {
constinit ProfileInstance<CMachineProfile> g_machineProfile;
} // namespace

bool CMachineProfile::CreateStubFile(const std::string& path)
{
    const std::string document = Base64Decode(kDefaultMachineProfileDocument);
    if (document.empty())
        return false;
    return WriteStub(path, document);
}

CMachineProfile& GetMachineProfile() { return g_machineProfile.Get(); }
