// A double click on a key in the device tree of the running main window
// presses the key on its device: the device's model puts its frames on the
// line, which the line's history records.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LogDE.h"
#include "foundation/ByteBag.h"
#include "foundation/CSLockGuard.h"
#include "subnets/XSubNet.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeDevice.h"

namespace {
using KeyDoubleClickFrameTest = SampleFrameTest<>;

struct LineFrame {
    uint8_t address;
    uint8_t data;
    bool operator==(const LineFrame&) const = default;
};

// The frames the line's history holds, oldest first.
std::vector<LineFrame> Frames(const CLogDE& log)
{
    std::vector<LineFrame> frames;
    for (int32_t row = 0; row < static_cast<int32_t>(log.GetLiveEntryCount()); ++row) {
        const ByteBagEntry* entry = log.GetEntry(row);
        if (entry == nullptr || entry->byteCount < sizeof(uint32_t))
            continue;
        uint32_t word = 0;
        std::memcpy(&word, entry->bytes, sizeof(word));
        if ((word & DaliHistoryWord::kOwnFrame) != 0)
            frames.push_back({static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF)});
    }
    return frames;
}

void DoubleClick(CXTree& tree, CXNode* node)
{
    QTreeWidgetItem* item = tree.FindNodeItem(node);
    ASSERT_NE(item, nullptr);
    const QRect rect = tree.visualItemRect(item);
    const QPoint at(rect.left() + 3, rect.center().y());
    // As a user double-clicks: the view sees the first click before the double click.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
}
} // namespace

TEST_F(KeyDoubleClickFrameTest, ADoubleClickOnAKeyPutsItsPressOnTheLine)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    CDeviceTreeDockingFrame* pane = frame->DeviceTreeFrame();
    ASSERT_NE(pane, nullptr);
    CXTreeDevice& tree = pane->Tree();
    auto* line = dynamic_cast<CXSubNet*>(sampleframe::FirstLine());
    ASSERT_NE(line, nullptr);
    auto* log = dynamic_cast<CLogDE*>(line->FindHistoryLog());
    ASSERT_NE(log, nullptr);
    log->SetLogging(CLogDE::kLogMemory);
    auto* panel = dynamic_cast<CBaseDaliDE*>(sampleframe::FindNamed(line, "Sample scene buttons"));
    ASSERT_NE(panel, nullptr);
    CXNode* key = panel->GetChild(1);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetSubFamily(), 96u);

    // The panel itself opens no panel here: a double click on it sends nothing.
    ASSERT_TRUE(tree.ShowNode(panel, true, true));
    DoubleClick(tree, panel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Frames(*log).empty());

    ASSERT_TRUE(tree.ShowNode(key, true, true));
    DoubleClick(tree, key);
    ASSERT_TRUE(QTest::qWaitFor([log] { return !Frames(*log).empty(); }, 10000)) << "the press reached the line";
    // The panel tells the line of the key's press with commands of its own short address.
    const uint8_t own = static_cast<uint8_t>(2 * panel->GetShortAddress() + 1);
    for (const LineFrame& sent : Frames(*log))
        EXPECT_EQ(sent.address, own) << static_cast<int>(sent.data);
    frame->CloseFrame();
}
