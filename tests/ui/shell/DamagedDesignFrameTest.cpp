// A design file that does not load whole, opened in the main window as a user
// opens it: at start-up or through File > Open.
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/DesignFileCommands.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The design cut in the middle of the record that holds its middle byte, so
// that the end of the file falls inside a record.
std::string CutInHalf(const std::string& design, unsigned& record, unsigned& recordOffset)
{
    size_t offset = 8;
    record = 0;
    while (offset + 4 <= design.size()) {
        uint32_t header = 0;
        std::memcpy(&header, design.data() + offset, sizeof header);
        const size_t length = header & 0x7FF;
        if (length < 8 || offset + length > design.size())
            break;
        if (offset + length > design.size() / 2) {
            recordOffset = static_cast<unsigned>(offset);
            return design.substr(0, offset + length / 2);
        }
        offset += length;
        ++record;
    }
    return std::string();
}

size_t NodesBelow(CXNode* node)
{
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr)
        return 0;
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    size_t count = children.size();
    for (CXNode* child : children)
        count += NodesBelow(child);
    return count;
}

size_t AppRootNodes()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    return NodesBelow(CXNode::GetAppRoot());
}

// The questions, each with the main window's title while it was shown.
class TitleRecordingDialogs : public RecordingDialogs {
public:
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon, DialogButtons buttons,
                     DialogAnswer defaultAnswer) override
    {
        titles.push_back(frame != nullptr ? frame->windowTitle().toStdString() : std::string());
        return RecordingDialogs::Ask(text, caption, icon, buttons, defaultAnswer);
    }
    // The title of the question of the caption (the first one), or "" when none was asked.
    std::string TitleDuring(const std::string& caption) const
    {
        for (size_t i = 0; i < asked.size() && i < titles.size(); ++i)
            if (asked[i].caption == caption)
                return titles[i];
        return std::string();
    }
    // Null once the window has gone.
    QPointer<QWidget> frame;
    std::vector<std::string> titles;
};

class DamagedDesignFrameTest : public SampleFrameTest<TitleRecordingDialogs> {
protected:
    std::unique_ptr<CCmdHandler> MakeFrame()
    {
        auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
        EXPECT_TRUE(frame->Create());
        dialogs.frame = frame.get();
        dialogs.titles.clear();
        return frame;
    }
    void TearDown() override
    {
        dialogs.frame = nullptr;
        SampleFrameTest<TitleRecordingDialogs>::TearDown();
    }
    // The questions of the caption, in order.
    std::vector<RecordingDialogs::Question> AskedWith(const std::string& caption) const
    {
        std::vector<RecordingDialogs::Question> found;
        for (const RecordingDialogs::Question& question : dialogs.asked)
            if (question.caption == caption)
                found.push_back(question);
        return found;
    }
    std::vector<std::string> Backups() const
    {
        std::vector<std::string> copies;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Backups", error))
            copies.push_back(entry.path().string());
        return copies;
    }

    const std::string damaged = folder / "Damaged.tessary";
};

// The ways a user opens a design file into the main window.
struct OpenWay {
    const char* name;
    std::function<void(CCmdHandler& frame, QueuedFileDialog& dialog, const std::string& sample,
                       const std::string& path)>
        open;
};

const OpenWay kOpenWays[] = {
    {"named at start-up",
     [](CCmdHandler& frame, QueuedFileDialog&, const std::string&, const std::string& path) {
         frame.StartupOpen(path);
     }},
    {"File > Open over the sample",
     [](CCmdHandler& frame, QueuedFileDialog& dialog, const std::string& sample, const std::string& path) {
         frame.StartupOpen(sample);
         dialog.Choose(path);
         frame.OnCommand(51502);
     }},
};

} // namespace

TEST_F(DamagedDesignFrameTest, ADesignCutShortSaysSoOpensChangedAndIsNeverSavedOverItsFileUnasked)
{
    unsigned record = 0;
    unsigned recordOffset = 0;
    const std::string whole = Bytes(sample);
    const std::string half = CutInHalf(whole, record, recordOffset);
    ASSERT_FALSE(half.empty());
    size_t wholeNodes = 0;
    {
        auto frame = MakeFrame();
        frame->StartupOpen(sample);
        wholeNodes = AppRootNodes();
        frame->CloseFrame();
    }

    for (const OpenWay& way : kOpenWays) {
        SCOPED_TRACE(way.name);
        WriteBytes(damaged, half);
        std::filesystem::remove_all(folder / "Backups");
        dialogs.asked.clear();
        fileDialog.shown.clear();
        auto frame = MakeFrame();
        way.open(*frame, fileDialog, sample, damaged);

        // The user is told what is wrong, where, and with which file.
        const std::vector<RecordingDialogs::Question> told = AskedWith(CDesignFileCommands::kDamagedCaption);
        ASSERT_EQ(told.size(), 1u);
        DesignFileProblem problem;
        problem.kind = DesignFileProblem::CutOff;
        problem.record = record;
        problem.offset = recordOffset;
        EXPECT_NE(told[0].text.find(CDesignFileCommands::LoadProblemText(problem)), std::string::npos)
            << told[0].text;
        EXPECT_NE(told[0].text.find(damaged), std::string::npos) << told[0].text;
        EXPECT_EQ(told[0].icon, DialogIcon::Warning);

        // The part before the damage is there, as a changed design of that file.
        const size_t nodes = AppRootNodes();
        EXPECT_GT(nodes, 0u);
        EXPECT_LT(nodes, wholeNodes);
        EXPECT_NE(frame->windowTitle().indexOf("Damaged.tessary*"), -1) << frame->windowTitle().toStdString();
        // The title names that file already while the user reads about it.
        const std::string during = dialogs.TitleDuring(CDesignFileCommands::kDamagedCaption);
        EXPECT_NE(during.find("Damaged.tessary*"), std::string::npos) << during;
        // The damaged file is kept whole in the Backups folder beside it.
        const std::vector<std::string> copies = Backups();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Bytes(copies[0]), half);

        // Save asks for a name; cancelled, nothing is written.
        const size_t dialogsBefore = fileDialog.shown.size();
        frame->OnCommand(51504);
        ASSERT_EQ(fileDialog.shown.size(), dialogsBefore + 1) << "Save asked for a file name";
        EXPECT_EQ(fileDialog.shown.back().mode, 0) << "a save dialog";
        EXPECT_EQ(Bytes(damaged), half);
        EXPECT_NE(frame->windowTitle().indexOf("*"), -1);

        // Closing asks about the changes; declined, the file stays as it was.
        dialogs.answer = DA_No;
        const size_t before = dialogs.asked.size();
        EXPECT_TRUE(frame->CloseFrame());
        dialogs.answer.reset();
        EXPECT_GT(dialogs.asked.size(), before) << "the close asked about the changes";
        frame.reset();
        EXPECT_EQ(Bytes(damaged), half);
    }
}

TEST_F(DamagedDesignFrameTest, WhatWasReadOfADamagedFileIsSavedWhereTheUserChooses)
{
    unsigned record = 0;
    unsigned recordOffset = 0;
    const std::string half = CutInHalf(Bytes(sample), record, recordOffset);
    ASSERT_FALSE(half.empty());
    WriteBytes(damaged, half);
    auto frame = MakeFrame();
    frame->StartupOpen(damaged);
    const size_t nodes = AppRootNodes();

    // Another name: the damaged file stays, the new one holds what was read.
    const std::string rescued = folder / "Rescued.tessary";
    fileDialog.Choose(rescued);
    frame->OnCommand(51504);
    EXPECT_EQ(Bytes(damaged), half);
    ASSERT_TRUE(std::filesystem::exists(rescued));
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1) << frame->windowTitle().toStdString();
    EXPECT_NE(frame->windowTitle().indexOf("Rescued.tessary"), -1) << frame->windowTitle().toStdString();
    frame->CloseFrame();
    frame.reset();

    dialogs.asked.clear();
    auto again = MakeFrame();
    again->StartupOpen(rescued);
    EXPECT_TRUE(AskedWith(CDesignFileCommands::kDamagedCaption).empty()) << "the saved design is whole";
    EXPECT_EQ(AppRootNodes(), nodes);
    again->CloseFrame();
}

TEST_F(DamagedDesignFrameTest, AFileOfWhichNothingCanBeReadLeavesAnUntitledDesignAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string bytes;
        DesignFileProblem::Kind reason;
        const char* version;
    };
    // A version word of 6.0.0.0 and a time stamp.
    const std::string newer = std::string("\x00\x00\x00\x06", 4) + std::string(4, '\0');
    const Case cases[] = {
        {"shorter than its header", std::string("\x02\x07", 2), DesignFileProblem::NoHeader, ""},
        {"written by a newer version", newer, DesignFileProblem::Incompatible, "6.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "Unreadable.tessary";
        WriteBytes(path, c.bytes);
        for (const OpenWay& way : kOpenWays) {
            SCOPED_TRACE(way.name);
            dialogs.asked.clear();
            fileDialog.shown.clear();
            auto frame = MakeFrame();
            way.open(*frame, fileDialog, sample, path);
            const std::vector<RecordingDialogs::Question> told = AskedWith(CDesignFileCommands::kNotOpenedCaption);
            ASSERT_EQ(told.size(), 1u);
            DesignFileProblem problem;
            problem.kind = c.reason;
            problem.version = c.version;
            EXPECT_NE(told[0].text.find(CDesignFileCommands::LoadProblemText(problem)), std::string::npos)
                << told[0].text;
            EXPECT_EQ(frame->windowTitle().indexOf("Unreadable"), -1) << frame->windowTitle().toStdString();
            EXPECT_NE(frame->windowTitle().indexOf(QString::fromStdString(GetLang().GetText(819))), -1)
                << frame->windowTitle().toStdString();
            // Already so while the user reads why: neither the file nor the sample before it.
            const std::string during = dialogs.TitleDuring(CDesignFileCommands::kNotOpenedCaption);
            EXPECT_NE(during.find(GetLang().GetText(819)), std::string::npos) << during;
            EXPECT_EQ(during.find("Unreadable"), std::string::npos) << during;
            frame->CloseFrame();
            frame.reset();
            EXPECT_EQ(Bytes(path), c.bytes);
        }
    }
}
