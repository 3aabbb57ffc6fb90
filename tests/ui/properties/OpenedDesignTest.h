#pragma once
// The fixture of the properties pane's tests on an opened design: the
// highest user level, the built-in products, and the design opened the way
// the shell opens one, into a root of the root factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

class OpenedDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertiespane::App();
        CaptureLog();
        SetUserDialogs(&dialogs);
        previousLevel = GetApplicationState().GetUserMode();
        GetApplicationState().SetUserMode(kUserLevelHighest);
        sampledesign::LoadBuiltInProducts(data.path);
    }
    void TearDown() override
    {
        DestroyFactoryRoot(root);
        sampledesign::UnloadProducts();
        GetApplicationState().SetUserMode(previousLevel);
        SetUserDialogs(nullptr);
    }

    // The shell's way of opening a design.
    void Open(const std::string& path)
    {
        DestroyFactoryRoot(root);
        root.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(root, nullptr);
        CWin32FileMngr file(path);
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
    }

    RecordingDialogs dialogs;
    uint32_t previousLevel = 0;
    TempFolder data{"tessary-opened-design-data"};
    TempFolder folder{"tessary-opened-design"};
    std::unique_ptr<CSysXRoot> root;
};
