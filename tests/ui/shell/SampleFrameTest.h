#pragma once
// A test of the main window on the sample design: folders of its own for the
// products and the design, the recorded services, dialogs and file dialog,
// and the frame set-up every whole-frame test starts with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/shell/CmdHandler.h"

template <typename Dialogs = RecordingDialogs>
class SampleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnterFrameTest(dialogs, data.path));
        ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
    }
    void TearDown() override
    {
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
    }

    // A created main window with the sample design open and shown; none when
    // the window could not be made.
    std::unique_ptr<CCmdHandler> OpenSample()
    {
        auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
        if (!frame->Create())
            return nullptr;
        frame->StartupOpen(sample);
        frame->show();
        return frame;
    }

    TempFolder data{"tessary-frame-data"};
    TempFolder folder{"tessary-frame-designs"};
    const std::string sample = folder / "Sample.tessary";
    const std::string settings = folder / "layouts.ini";
    EventLog log;
    RecordingServices services{log};
    Dialogs dialogs;
    QueuedFileDialog fileDialog;
};
