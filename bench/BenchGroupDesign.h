#pragma once
// The generated design of 64 routers with 4 DALI lines of 64 devices each and
// one more group in its local node, as the benchmarks of groups start from.
// The caller holds nothing; design is null when the design could not be made.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchLargeDesign.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

struct BenchGroupDesign : BenchLargeDesign {
    // A number above the sample's own groups.
    static constexpr uint32_t kGroup = 16;
    static constexpr uint32_t kDevices = 64 * 4 * 64;

    BenchGroupDesign(const char* folderName, const std::string& groupName) : BenchLargeDesign(folderName)
    {
        if (design == nullptr)
            return;
        groups = design->GetLocalDomain()->GetGroupsContainer();
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        if (groups != nullptr)
            group = sampledesign::Place(*groups, CProductId(SF_Group, 0), kGroup, groupName);
    }

    CXParent* groups = nullptr;
    CXNode* group = nullptr;
};
