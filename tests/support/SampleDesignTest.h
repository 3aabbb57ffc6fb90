#pragma once
// The fixture of tests on a generated sample design over the built-in
// products: made before each test, gone with it. A test that needs more sets
// it up after calling SampleDesignTest::SetUp.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/IPv4.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

class SampleDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        design.reset();
        sampledesign::UnloadProducts();
    }
    // The sample's router at that place (0: the first address).
    CXNode* Router(uint32_t index) const
    {
        return design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress + index)));
    }

    TempFolder data{"tessary-sample-design"};
    std::unique_ptr<CSysXRoot> design;
};
