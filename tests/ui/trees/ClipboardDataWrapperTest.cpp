/*
 * Checks the wrapper that puts object references, product records and text on the clipboard and
 * hands back a second copy for a drag. The binary blobs share one layout of 32-bit words: a count,
 * an element size, the elements, then a trailer of the tag 8 and the id of the source window.
 * Tests either attach through the wrapper and read the clipboard back, or build a blob by hand to
 * see what the parser refuses. The wrapper, the clipboard, the log and the apply-to-all answer are
 * shared by the whole process, so tests set or clear what they depend on before they count or
 * compare.
 */
#include "ui/trees/ClipboardDataWrapper.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ClipboardFormats.h"
#include "model/ClipboardRules.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"

namespace {

// Lays out each word with its lowest byte first, whatever the byte order of the machine:
// 0x01020304 becomes 04 03 02 01. The expected blobs are therefore fixed byte for byte.
QByteArray Words(const std::vector<uint32_t>& words)
{
    QByteArray bytes;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((word >> shift) & 0xFF));
    return bytes;
}

// The blob as this run's attach puts it in a drag, with the run's token.
std::unique_ptr<QMimeData> RefsData(const QByteArray& blob)
{
    // Attaching also replaces the clipboard's contents, so a test that calls this can look for the
    // same blob and token there. The blob goes in unchecked, which lets tests hand malformed ones
    // to the readers.
    return CClipboardDataWrapper::Get().AttachObjectRefs(
        ObjectRefsFormat, reinterpret_cast<const uint8_t*>(blob.constData()), static_cast<size_t>(blob.size()));
}

class ClipboardDataWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt's clipboard needs a running application object, so this comes before the clipboard
        // call below.
        TestQtApp();
        CaptureLog();
        QGuiApplication::clipboard()->clear();
    }
    // Counts the asserts logged since the latest CaptureLog(); a test that loops over cases starts
    // a new capture for each one.
    std::vector<std::string> Asserts() const { return LinesContaining("Assert in file"); }

    CClipboardDataWrapper& wrapper = CClipboardDataWrapper::Get();
};

TEST_F(ClipboardDataWrapperTest, OneReferenceIsTwentyBytesWithItsSourceAndReadsBack)
{
    QWidget window;
    const uint32_t source = CClipboardDataWrapper::SourceIdOf(&window);
    // 0 is what SourceIdOf gives for no window, so a real window must get something else.
    ASSERT_NE(source, 0u);
    std::unique_ptr<QMimeData> dragged = wrapper.AttachObjectRefList({0x01020304u}, source);
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(wrapper.HasDataSource());

    // Count 1, element size 4, the reference, then the trailer: five words of four bytes make the
    // 20 bytes expected below.
    const QByteArray expected = Words({1, 4, 0x01020304u, 8, source});
    const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(onClipboard, nullptr);
    EXPECT_EQ(onClipboard->data(ObjectRefsFormat), expected);
    // The drag has a copy of its own, with the same bytes.
    EXPECT_NE(dragged.get(), onClipboard);
    EXPECT_EQ(dragged->data(ObjectRefsFormat), expected);
    EXPECT_EQ(wrapper.GetArraySize(onClipboard, ObjectRefsFormat), 20u);

    // The 77 that is already in the list shows that a read appends to it and does not clear it.
    std::vector<uint32_t> refs{77};
    uint32_t read = 0;
    SetApplyToAll(true);
    EXPECT_TRUE(wrapper.ReadObjectRefs(onClipboard, refs, read));
    EXPECT_EQ(refs, (std::vector<uint32_t>{77, 0x01020304u}));
    EXPECT_EQ(read, source);
    // Every read forgets the paste's apply-to-all answer.
    EXPECT_FALSE(GetApplyToAll());
}

TEST_F(ClipboardDataWrapperTest, BlobsThatDoNotHoldWhatTheySayYieldNothing)
{
    struct Case {
        // The name is printed when a check fails, so that the case can be told from the others in
        // the loop. The expected source is 1234 where sourceRead is set; otherwise the caller's
        // value must stay as it was. An example is count 0x40000001 with size 4: the product is
        // 0x100000004, which cut to 32 bits is 4 and would pass for one valid reference. With size
        // 8 the trailer is still found after the eight bytes of the element, so the source is read
        // although the references are refused.
        const char* name;
        QByteArray blob;
        std::vector<uint32_t> refs;
        bool sourceRead;
        bool asserts;
        // The count that the format-blind parse gives.
        uint32_t parsed;
    } cases[] = {
        {"no trailer", Words({2, 4, 11, 12}), {11, 12}, false, false, 2},
        {"other trailer tag", Words({1, 4, 11, 9, 1234}), {11}, false, false, 1},
        {"half a trailer", Words({1, 4, 11, 8}), {11}, false, false, 1},
        {"element size 8", Words({1, 8, 11, 12, 8, 1234}), {}, true, true, 1},
        {"count past the block", Words({4, 4, 11, 8, 1234}), {}, false, false, 0},
        {"count that wraps in 32 bits", Words({0x40000001u, 4, 11, 8, 1234}), {}, false, false, 0},
        {"count 0", Words({0, 4, 8, 1234}), {}, true, false, 0},
        {"shorter than its header", Words({1}), {}, false, false, 0},
        {"empty", QByteArray(), {}, false, false, 0},
    };
    for (const Case& c : cases) {
        CaptureLog();
        const std::unique_ptr<QMimeData> data = RefsData(c.blob);
        ASSERT_NE(data, nullptr) << c.name;
        std::vector<uint32_t> refs;
        // A value that no blob holds, so that 555 afterwards proves the source was left untouched.
        uint32_t source = 555;
        EXPECT_EQ(wrapper.ReadObjectRefs(data.get(), refs, source), !c.refs.empty()) << c.name;
        EXPECT_EQ(refs, c.refs) << c.name;
        EXPECT_EQ(source, c.sourceRead ? 1234u : 555u) << c.name;
        EXPECT_EQ(Asserts().size(), c.asserts ? 1u : 0u) << c.name;

        std::vector<uint8_t> buffer;
        // Starts at 99 so that a count of 0 after a failed parse must have been written by the
        // parse.
        uint32_t count = 99;
        uint32_t size = 99;
        EXPECT_EQ(wrapper.ParseArray(data.get(), ObjectRefsFormat, buffer, count, size), c.parsed != 0) << c.name;
        EXPECT_EQ(count, c.parsed) << c.name;
        // The buffer receives the whole block, header and trailer included, even when the parse
        // fails.
        EXPECT_EQ(buffer.size(), static_cast<size_t>(c.blob.size())) << c.name;
    }
    // Data without the format: nothing, and no report.
    CaptureLog();
    QMimeData text;
    text.setText("not references");
    std::vector<uint32_t> refs;
    EXPECT_FALSE(wrapper.GetObjectRefs(&text, refs));
    EXPECT_FALSE(wrapper.GetObjectRefs(nullptr, refs));
    EXPECT_TRUE(refs.empty());
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(ClipboardDataWrapperTest, ReferencesThatThisRunDidNotWriteAreRefused)
{
    const QByteArray blob = Words({1, 4, 0x01020304u, 8, 1234});
    const std::unique_ptr<QMimeData> ours = RefsData(blob);
    ASSERT_NE(ours, nullptr);
    const QString tokenFormat = QString::fromLatin1(CClipboardDataWrapper::kProcessTokenFormat);
    const QByteArray token = ours->data(tokenFormat);
    // The token travels as a format of its own beside the blob, so the blob's layout does not
    // change with it.
    ASSERT_GE(token.size(), 16);
    // The clipboard's copy carries the same token as the drag's.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(tokenFormat), token);

    QByteArray otherToken = token;
    // XOR with a value other than zero always changes the byte, so this token differs from the
    // run's own whatever that is.
    otherToken[0] = static_cast<char>(otherToken[0] ^ 0x5A);
    struct Case {
        const char* name;
        std::optional<QByteArray> token;
    } cases[] = {{"no token", std::nullopt}, {"another run's token", otherToken}, {"an empty token", QByteArray()}};
    for (const Case& c : cases) {
        FakeDiagnosticReader& reader = CaptureLog();
        QMimeData foreign;
        foreign.setData(ObjectRefsFormat, blob);
        if (c.token)
            foreign.setData(tokenFormat, *c.token);
        std::vector<uint32_t> refs;
        uint32_t source = 555;
        EXPECT_FALSE(wrapper.ReadObjectRefs(&foreign, refs, source)) << c.name;
        EXPECT_FALSE(wrapper.GetObjectRefs(&foreign, refs)) << c.name;
        EXPECT_TRUE(refs.empty()) << c.name;
        EXPECT_EQ(source, 555u) << c.name;
        // Both readers, ReadObjectRefs and GetObjectRefs, log their own refusal, which gives two
        // lines for each case.
        size_t lines = 0;
        for (const std::string& line : reader.Lines())
            lines += line.find("not written by this program run are refused") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 2u) << c.name << ": a line for each read";
    }
    // The same bytes with the run's token read as they are.
    std::vector<uint32_t> refs;
    uint32_t source = 0;
    EXPECT_TRUE(wrapper.ReadObjectRefs(ours.get(), refs, source));
    EXPECT_EQ(refs, std::vector<uint32_t>{0x01020304u});
    EXPECT_EQ(source, 1234u);
}

TEST_F(ClipboardDataWrapperTest, ProductRecordIsOneElementOfFortyFourBytes)
{
    // The bytes run from 1 to 44, all different and none zero, so a shifted or cut copy would fail
    // the comparison below.
    uint8_t record[44];
    for (size_t i = 0; i < sizeof record; ++i)
        record[i] = static_cast<uint8_t>(i + 1);
    const uint32_t trailer[2] = {8, 0};
    ASSERT_NE(wrapper.AttachArray(ProductIdFormat, record, 1, 44, trailer), nullptr);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // 8 bytes of header, 44 of record and 8 of trailer make 60; the record starts at offset 8 and
    // the trailer at 52.
    ASSERT_EQ(wrapper.GetArraySize(data, ProductIdFormat), 60u);
    EXPECT_EQ(wrapper.GetArraySize(data, ObjectRefsFormat), 0u);

    std::vector<uint8_t> buffer;
    uint32_t count = 0;
    uint32_t size = 0;
    ASSERT_TRUE(wrapper.ParseArray(data, ProductIdFormat, buffer, count, size));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(size, 44u);
    ASSERT_EQ(buffer.size(), 60u);
    EXPECT_EQ(std::memcmp(buffer.data() + 8, record, 44), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data() + 52), 8), Words({8, 0}));

    // A record whose count claims more than the block holds gives none.
    const std::unique_ptr<QMimeData> lying = std::make_unique<QMimeData>();
    // Claims 2 × 44 = 88 bytes where only 52 follow the header.
    lying->setData(ProductIdFormat, Words({2, 44}) + QByteArray(44, 'x') + Words({8, 0}));
    EXPECT_FALSE(wrapper.ParseArray(lying.get(), ProductIdFormat, buffer, count, size));
    EXPECT_EQ(count, 0u);
}

TEST_F(ClipboardDataWrapperTest, NothingToAttachLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText("before");
    const uint32_t trailer[2] = {8, 0};
    uint32_t ref = 5;
    // Each call lacks one thing: references, a data pointer, a count, an element size, or the blob
    // itself. All must return null before they touch the clipboard, or the text set above would be
    // gone.
    EXPECT_EQ(wrapper.AttachObjectRefList({}, 1), nullptr);
    EXPECT_EQ(wrapper.AttachArray(ObjectRefsFormat, nullptr, 1, 4, trailer), nullptr);
    EXPECT_EQ(wrapper.AttachArray(ObjectRefsFormat, &ref, 0, 4, trailer), nullptr);
    EXPECT_EQ(wrapper.AttachArray(ObjectRefsFormat, &ref, 1, 0, trailer), nullptr);
    EXPECT_EQ(wrapper.AttachObjectRefs(ObjectRefsFormat, nullptr, 4), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
}

TEST_F(ClipboardDataWrapperTest, TextGoesOnTheClipboardAndReadsBackToItsFirstNull)
{
    ASSERT_NE(wrapper.AttachText("Hello"), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 5);
    std::string text;
    ASSERT_TRUE(wrapper.GetText(QGuiApplication::clipboard()->mimeData(), text));
    EXPECT_EQ(text, "Hello");
    // It replaces what was there.
    EXPECT_EQ(wrapper.GetArraySize(QGuiApplication::clipboard()->mimeData(), ObjectRefsFormat), 0u);

    QMimeData withNull;
    // The explicit length of 5 keeps the null and the letters after it in the string; without it
    // the conversion would stop at "ab" and the cut in GetText would go untested.
    withNull.setText(QString::fromUtf16(u"ab\0cd", 5));
    ASSERT_TRUE(wrapper.GetText(&withNull, text));
    EXPECT_EQ(text, "ab");
    QMimeData none;
    EXPECT_FALSE(wrapper.GetText(&none, text));
}

TEST_F(ClipboardDataWrapperTest, EveryWindowHasItsOwnSourceIdForGood)
{
    auto first = std::make_unique<QWidget>();
    QWidget second;
    const uint32_t id = CClipboardDataWrapper::SourceIdOf(first.get());
    EXPECT_EQ(CClipboardDataWrapper::SourceIdOf(first.get()), id);
    EXPECT_NE(CClipboardDataWrapper::SourceIdOf(&second), id);
    EXPECT_EQ(CClipboardDataWrapper::SourceIdOf(nullptr), 0u);
    // Frees the window's address for reuse, so an id derived from the address could come back for
    // a later window.
    first.reset();
    // A window made after it, wherever it lives, does not inherit its id.
    QWidget third;
    EXPECT_NE(CClipboardDataWrapper::SourceIdOf(&third), id);
}

} // namespace
