/*
 * Checks the animated picture widget and the checkable list box. Pictures are loaded through the
 * global resource source, which is either a fake serving bytes from memory or the program's own
 * source reading a folder. The loaded animation then advances on Qt's event loop, so the test
 * waits for colours to appear and does not count frames. For the list box, the central rule is
 * that checks made by the program stay silent while the user's are signalled.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/CheckListBox.h"
#include "ui/kit/PictureEx.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

// A 1 x 1 GIF of two frames, red then blue, a tenth of a second each, looping.
const unsigned char kTwoFrames[] = {
    'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0xF0, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00,
    0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00, 0x00, 0x00,
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00,
    0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00, 0x00, 0x00,
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00,
    0x3B};

// "GIF" 1 is the animation, 2 a file that is no picture; anything else is missing.
struct GifResources : IPictureResources {
    // The image calls give nothing, so an animation can reach the picture only through LoadData.
    QImage Load(uint32_t, const std::string&) override { return {}; }
    QImage LoadNamed(const std::string&) override { return {}; }
    QByteArray LoadData(uint32_t id, const std::string& type) override
    {
        if (type != "GIF")
            return {};
        // The length is passed explicitly because the data contains zero bytes, at which a plain C
        // string would end.
        if (id == 1)
            return QByteArray(reinterpret_cast<const char*>(kTwoFrames), sizeof kTwoFrames);
        if (id == 2)
            return QByteArray("not a picture");
        return {};
    }
};

// The global pointer refers to the member here, so this object has to outlive the loads made in
// its test.
struct ResourcesScope {
    GifResources resources;
    ResourcesScope() { SetPictureResources(&resources); }
    ~ResourcesScope() { SetPictureResources(nullptr); }
};

// The mask removes alpha so that results compare as 0xRRGGBB. Without a movie the answer is
// 0x123456, which matches neither frame.
QRgb ShownColour(const CPictureEx& picture)
{
    return picture.movie() != nullptr ? picture.movie()->currentImage().pixel(0, 0) & 0xFFFFFF : 0x123456;
}

TEST(PictureExTest, MissingOrUndecodableResourcesLoadNothing)
{
    KitTestApp();
    ResourcesScope scope;
    CPictureEx picture;
    // Three ways to fail: an id that is missing, bytes that do not decode, and a good id under the
    // wrong type. One picture object goes through all three, so a failed load must leave nothing
    // behind for the next.
    for (const auto& [id, type] : {std::pair<uint32_t, const char*>{7, "GIF"}, {2, "GIF"}, {1, "PNG"}}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(picture.Load(id, type));
        EXPECT_FALSE(picture.IsLoaded());
        EXPECT_FALSE(picture.Draw());
        EXPECT_EQ(picture.movie(), nullptr);
    }
}

TEST(PictureExTest, DrawAnimatesAndStopHoldsTheFrameAtOnce)
{
    KitTestApp();
    ResourcesScope scope;
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(1, "GIF"));
    EXPECT_EQ(picture.FrameCount(), 2);
    EXPECT_FALSE(picture.IsPlaying());
    // Loading already shows the first frame, red, although playing has not begun.
    EXPECT_EQ(ShownColour(picture), 0xFF0000u);

    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    // The frames advance on the event loop: the blue frame comes, and the red one again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownColour(picture) == 0x0000FF; }, 30000));
    // Red coming back after blue shows that the animation loops and does not stop at its last
    // frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownColour(picture) == 0xFF0000; }, 30000));

    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    // The frame number is remembered because the test does not fix which frame the stop falls on.
    const int stoppedOn = picture.CurrentFrame();
    QCoreApplication::processEvents(); // whatever was due is handled: the frame stays
    EXPECT_EQ(picture.CurrentFrame(), stoppedOn);

    // Drawing again starts over from the first frame.
    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    EXPECT_EQ(picture.CurrentFrame(), 0);

    // Releasing the picture while it plays must also end the playing and drop the movie.
    picture.UnLoad();
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_EQ(picture.movie(), nullptr);
    // A picture loads again after it was released.
    EXPECT_TRUE(picture.Load(1, "GIF"));
}

TEST(PictureExTest, TheProgramsPicturesPlayFromTheirFiles)
{
    KitTestApp();
    TempFolder folder("tessary-pictures");
    // The stream is a temporary, so the file is closed at the end of this statement and its bytes
    // are complete before they are read back.
    std::ofstream(folder / "1389.gif", std::ios::binary).write(reinterpret_cast<const char*>(kTwoFrames),
                                                               sizeof kTwoFrames);
    // A picture's file is named by its id plus ".gif" inside the folder. A missing file, another
    // type or an empty folder name gives empty data.
    ProgramPictureResources resources(folder.path);
    EXPECT_EQ(resources.LoadData(1389, "GIF").size(), static_cast<qsizetype>(sizeof kTwoFrames));
    EXPECT_TRUE(resources.LoadData(1390, "GIF").isEmpty());
    EXPECT_TRUE(resources.LoadData(1389, "AVI").isEmpty());
    EXPECT_TRUE(ProgramPictureResources("").LoadData(1389, "GIF").isEmpty());

    SetPictureResources(&resources);
    CPictureEx picture;
    EXPECT_TRUE(picture.Load(1389, "GIF"));
    EXPECT_EQ(picture.FrameCount(), 2);
    // The source is a local object, so the global must be cleared before it goes. The checks in
    // between are EXPECTs, because an ASSERT would return early and skip this line.
    SetPictureResources(nullptr);
}

TEST(CheckListBoxTest, LinesKeepTheirValuesAndOnlyTheUsersChecksReport)
{
    KitTestApp();
    CCheckListBox list;
    EXPECT_EQ(list.AddString("Hall", 17), 0);
    EXPECT_EQ(list.AddString("Room 12", 12), 1);
    EXPECT_EQ(list.GetItemValue(0), 17u);
    EXPECT_EQ(list.GetItemValue(1), 12u);
    EXPECT_EQ(list.GetText(1), "Room 12");
    EXPECT_FALSE(list.GetCheck(0));
    // Line numbers outside the list are allowed and give 0 or false.
    EXPECT_EQ(list.GetItemValue(5), 0u);
    EXPECT_FALSE(list.GetCheck(-1));

    QSignalSpy spy(&list, &CCheckListBox::CheckChanged);
    // A check set by the program changes the line but sends no signal.
    list.SetCheck(1, true);
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(spy.count(), 0);

    // The user's change: the list's own check state, as a click or the space key sets it.
    list.item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(spy.count(), 1);
    // The signal's first argument is the number of the changed line.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    // A change of the text is no check change.
    list.item(0)->setText("Hall A");
    // QListWidget announces text and check changes with the same itemChanged signal, so the two
    // have to be told apart for the count to stay at 1.
    EXPECT_EQ(spy.count(), 1);
    // Unchecking a line the program checked reports too.
    list.item(1)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);

    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // Emptying the list also clears the current line and reports nothing, so the count stays at 2.
    list.ResetContent();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(spy.count(), 2);
}

TEST(CheckListBoxTest, TheSpaceKeyTogglesTheCurrentLine)
{
    KitTestApp();
    CCheckListBox list;
    list.AddString("Hall", 17);
    list.show();
    // The space key acts on the current line, so one is set, and the list is given the focus,
    // before the key is sent.
    list.SetCurSel(0);
    list.setFocus();
    QSignalSpy spy(&list, &CCheckListBox::CheckChanged);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
