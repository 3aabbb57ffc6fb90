// The insert-node dialog: its counts and free places by the product's family,
// the switch between whole devices and single channels, OK's refusals, and the
// window over a small parent.
#include "ui/kit/DlgInsertNode.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

#include "foundation/Lang.h"
#include "model/records/ProductInfo.h"
#include "tests/support/StandInNodes.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/PromptInsertOptions.h"

namespace {

// The family decides where the room comes from: routing entries and conditions take a named
// profile limit, schedules a limit with a default of 1000, and DALI devices the parent's address
// range.
constexpr int32_t kRoutingEntryFamily = 5;
constexpr int32_t kConditionFamily = 9;
constexpr int32_t kScheduleFamily = 14;
constexpr int32_t kDmxFamily = 20;
constexpr int32_t kDaliDeviceFamily = 21;

std::string Text(uint32_t id) { return GetLang().GetText(id); }

// The state takes the product by address, so each test keeps the result in a local declared before
// the state.
CProductInfo Product(int32_t family, uint16_t channels, const char* name = "Sample product")
{
    return CProductInfo(CProductId(standin::kDeviceKind), 161, family, name, 0.0, channels, 0, 9);
}

// A profile whose limits the test names; others keep their defaults.
DlgInsertNodeState::LimitReader Limits(std::map<std::string, uint32_t> limits)
{
    // The map is captured by value, because the reader is called after the argument of Limits is
    // gone.
    return [limits](const char* key, uint32_t defaultValue) {
        auto found = limits.find(key);
        return found != limits.end() ? found->second : defaultValue;
    };
}

// Fields not set here keep their defaults; a test that needs free addresses or a start address of
// its own sets them on the result.
InsertParentFacts Parent(uint32_t children, uint32_t rangeEnd)
{
    InsertParentFacts facts;
    facts.childCount = children;
    facts.addressRangeEnd = rangeEnd;
    return facts;
}

TEST(DlgInsertNodeState, AFourChannelProductOpensAsWholeDevicesAndSwitchesToSingleChannels)
{
    const CProductInfo product = Product(kDaliDeviceFamily, 4);
    DlgInsertNodeState state(Parent(3, 64), &product);
    ASSERT_TRUE(state.ShowsInsertAs());
    EXPECT_TRUE(state.InsertsWholeDevices());
    EXPECT_EQ(state.Count(), 1u);
    EXPECT_EQ(state.GetInsertCount(), 4u);
    // rfind with position 0 can match at the very start or not at all, so a result of 0 means that
    // the prompt begins with this text.
    EXPECT_EQ(state.Prompt().rfind(Text(1017), 0), 0u);
    // The range ends at 64 and 3 places are taken, which leaves 61. At 4 channels a device that is
    // room for 15 whole devices, 61 / 4 rounded down.
    EXPECT_EQ(state.CountsText(), Text(1011) + "\t\t: 3\n" + Text(1009) + "\t: 61\n" + Text(1010) + "\t: 4\n" +
                                      Text(1008) + "\t: 15");

    state.ChooseSingleChannels();
    EXPECT_FALSE(state.InsertsWholeDevices());
    // The untouched count is converted so that the same nodes are inserted: 1 device of 4 channels
    // becomes 4 single channels, and back again below.
    EXPECT_EQ(state.Count(), 4u);
    EXPECT_EQ(state.GetInsertCount(), 4u);
    state.ChooseWholeDevices();
    EXPECT_EQ(state.Count(), 1u);
    EXPECT_EQ(state.GetInsertCount(), 4u);
    // A count the user typed is kept by either switch.
    state.SetCount(3);
    // Typed as whole devices, 3 would mean 12 nodes. The switch leaves the number alone and
    // changes its unit, so it now means 3 nodes.
    state.ChooseSingleChannels();
    EXPECT_EQ(state.GetInsertCount(), 3u);
}

TEST(DlgInsertNodeState, AOneChannelDeviceHasNoChoiceOfChannels)
{
    const CProductInfo product = Product(kDmxFamily, 1);
    DlgInsertNodeState state(Parent(0, 512), &product);
    EXPECT_FALSE(state.ShowsInsertAs());
    // With one channel a device and a channel are the same thing, so the count is taken as the
    // number of nodes without multiplying.
    EXPECT_FALSE(state.InsertsWholeDevices());
    EXPECT_EQ(state.Prompt().rfind(Text(1018), 0), 0u);
    EXPECT_EQ(state.GetInsertCount(), 1u);
    EXPECT_TRUE(state.ShowsAddressList());
    EXPECT_EQ(state.Caption(), "Insert: Sample product");
}

TEST(DlgInsertNodeState, OkTakesOnlyWhatFitsTheProfilesLimit)
{
    const CProductInfo product = Product(kRoutingEntryFamily, 1);
    // The profile's 10 less the 8 children leaves 2 places, although the address range would have
    // room for thousands.
    DlgInsertNodeState state(Parent(8, 0xFFFF), &product, Limits({{"Max events", 10}}));
    EXPECT_FALSE(state.ShowsAddressList());
    EXPECT_EQ(state.CountsText(), Text(1011) + "\t\t: 8\n" + Text(1009) + "\t: 2");

    InsertParentFacts now = Parent(8, 0xFFFF);
    now.localStart = 7;
    state.SetCount(3);
    EXPECT_EQ(state.Ok(now, "Entry", 0), DlgInsertNodeState::OkAnswer::TooMany);
    // A refused OK stores nothing, so the description is still empty until an OK is accepted.
    EXPECT_EQ(state.GetDescription(), "");
    state.SetCount(2);
    EXPECT_EQ(state.Ok(now, "Entry", 0), DlgInsertNodeState::OkAnswer::Accept);
    EXPECT_EQ(state.GetInsertCount(), 2u);
    // The accepted OK takes over the description as well as the count. The 0 passed as the chosen
    // address is not used for this family.
    EXPECT_EQ(state.GetDescription(), "Entry");
    // Without the address list the nodes start at the parent's own free address.
    EXPECT_EQ(state.GetStartAddress(), 7u);

    // The parent as it is when OK is pressed counts, not as it was on opening.
    state.SetCount(1);
    // With 10 children present the limit is used up, so even a count of 1 is refused although the
    // state was opened with 8.
    EXPECT_EQ(state.Ok(Parent(10, 0xFFFF), "Entry", 0), DlgInsertNodeState::OkAnswer::TooMany);
    state.SetCount(0);
    EXPECT_EQ(state.Ok(now, "Entry", 0), DlgInsertNodeState::OkAnswer::CountZero);
}

TEST(DlgInsertNodeState, FreePlacesNeverGoBelowNone)
{
    struct Case {
        int32_t family;
        uint32_t children;
        uint32_t rangeEnd;
        uint32_t free;
    };
    const auto limits = Limits({{"Max events", 10}, {"Max conditions", 5}});
    // The numbers are unsigned, so 10 - 12 would come out as 4294967294 free places; the result
    // has to stop at 0. The schedule row gives 1000 - 10 = 990, and the DALI rows 64 - 60 = 4 and
    // 0 for 70 children.
    const Case cases[] = {
        {kRoutingEntryFamily, 8, 0xFFFF, 2},
        {kRoutingEntryFamily, 12, 0xFFFF, 0}, // a limit lowered under the entries present
        {kConditionFamily, 5, 0xFFFF, 0},
        {kScheduleFamily, 10, 64, 990}, // the default limit, not the range
        {kDaliDeviceFamily, 60, 64, 4},
        {kDaliDeviceFamily, 70, 64, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DlgInsertNodeState::FreePlaces(c.family, c.children, c.rangeEnd, limits), c.free)
            << "family " << c.family << ", " << c.children << " children";

    // The dialog refuses rather than inserting into a huge wrapped room.
    const CProductInfo product = Product(kRoutingEntryFamily, 1);
    DlgInsertNodeState state(Parent(12, 0xFFFF), &product, limits);
    // The state is opened over its limit already, with 12 children against 10, and its default
    // count of 1 must still be refused.
    EXPECT_EQ(state.Ok(Parent(12, 0xFFFF), "", 0), DlgInsertNodeState::OkAnswer::TooMany);
}

TEST(DlgInsertNodeState, TheAddressListShowsTheFreeAddressesAndSelectsTheFirstFreeOne)
{
    const CProductInfo product = Product(kDaliDeviceFamily, 1);
    InsertParentFacts parent = Parent(2, 5);
    parent.freeAddresses = {1, 3, 4};
    parent.firstFreeAddress = 3;
    DlgInsertNodeState state(parent, &product);
    // An entry pairs the label shown with the address behind it. The label is the address plus the
    // display base, here 1, so address 3 reads as "4".
    const std::vector<std::pair<std::string, uint32_t>> entries = {{"2", 1}, {"4", 3}, {"5", 4}};
    EXPECT_EQ(state.AddressEntries(), entries);
    // This is a position in the list and not an address: the first free address 3 stands at index
    // 1, after address 1.
    EXPECT_EQ(state.InitialAddressIndex(), 1);
    EXPECT_EQ(state.Ok(parent, "Lamp", 4), DlgInsertNodeState::OkAnswer::Accept);
    // OK was given the address 4 itself, which is neither its index 2 nor its label "5".
    EXPECT_EQ(state.GetStartAddress(), 4u);

    // A root numbers its children from 0.
    parent.displayBase = 0;
    EXPECT_EQ(DlgInsertNodeState(parent, &product).AddressEntries().front().first, "1");
}

TEST(DlgInsertNodeState, TheDescriptionKeepsItsFirstHundredCharacters)
{
    const CProductInfo product = Product(kDaliDeviceFamily, 1);
    DlgInsertNodeState state(Parent(0, 64), &product);
    std::string wide;
    for (int i = 0; i < 120; ++i)
        wide += "\xC3\xA9"; // é, two bytes each
    ASSERT_EQ(state.Ok(Parent(0, 64), wide, 0), DlgInsertNodeState::OkAnswer::Accept);
    // The limit counts characters and not bytes: 100 of the 120 two-byte letters are 200 bytes. A
    // cut at 100 bytes would keep 50 letters, and one at an odd byte would split a letter.
    EXPECT_EQ(state.GetDescription(), wide.substr(0, 200));
}

class DlgInsertNodeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitTestApp();
        standin::RegisterStandInProducts();
        parent = std::make_unique<SmallRouter>();
        parent->holdsAnyKind = true;
        // Taking 0 and 2 leaves a gap at 1, so the free addresses are 1, 3, 4 and 5 and a list
        // that merely counted on from the last child would show.
        for (uint32_t address : {0u, 2u})
            ASSERT_TRUE(parent->AddSubNode(new standin::StandInNode(standin::kWorkgroupKind, address)));
    }

    // Room for six children.
    struct SmallRouter : standin::StandInRouter {
        SmallRouter() : StandInRouter(5) {}
        // The end is exclusive: six places are the addresses 0 to 5, shown to the user as 1 to 6.
        uint32_t GetAddressRangeEnd() const override { return 6; }
    };
    std::unique_ptr<SmallRouter> parent;
};

TEST_F(DlgInsertNodeWindow, OpensOnTheParentsFreeAddressesAndFollowsTheRadios)
{
    const CProductInfo product = Product(kDaliDeviceFamily, 4, "Quad");
    CDlgInsertNode dialog(nullptr, *parent, &product);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(dialog.AddressList(), nullptr);
    QStringList shown;
    for (int i = 0; i < dialog.AddressList()->count(); ++i)
        shown << dialog.AddressList()->itemText(i);
    EXPECT_EQ(shown, QStringList({"2", "4", "5", "6"}));
    EXPECT_EQ(dialog.AddressList()->currentText(), "2");
    EXPECT_EQ(dialog.DescriptionEdit()->text(), "Quad");
    EXPECT_EQ(dialog.CountEdit()->text(), "1");
    // The count is selected on opening, so typing replaces the 1 instead of adding digits to it.
    EXPECT_EQ(dialog.CountEdit()->selectedText(), "1");
    ASSERT_NE(dialog.WholeDevicesRadio(), nullptr);
    EXPECT_TRUE(dialog.WholeDevicesRadio()->isChecked());

    QTest::mouseClick(dialog.SingleChannelsRadio(), Qt::LeftButton);
    // The radio button rewrites the field through the state: one device of four channels becomes
    // 4.
    EXPECT_EQ(dialog.CountEdit()->text(), "4");
    // Index 2 is the entry "5", which stands for address 4, the start address expected after OK.
    dialog.AddressList()->setCurrentIndex(2);
    dialog.DescriptionEdit()->setText("Hall");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetInsertCount(), 4u);
    EXPECT_EQ(dialog.GetDescription(), "Hall");
    EXPECT_EQ(dialog.GetStartAddress(), 4u);
}

// Closes the next message box as soon as it is up, keeping its texts.
struct SeenBox {
    std::string text;
    std::string informative;
};
// Call this before the step that opens the box. That step blocks in the box's own event loop, and
// the zero timer queued here fires inside it. If no box comes up, the function queues itself again
// on each pass, and since it holds a reference, seen must outlive the wait.
void AnswerNextBox(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        // The cast also gives null for a modal widget that is not a message box, so such a widget
        // is left open and the search goes on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(seen); // not up yet: look again on the next pass
            return;
        }
        // The texts are copied before accept ends the box's loop, because the box may be gone once
        // its caller continues.
        seen = {box->text().toStdString(), box->informativeText().toStdString()};
        box->accept();
    });
}

TEST_F(DlgInsertNodeWindow, OkRefusesMoreThanTheLimitLeavesAndNoneAtAll)
{
    // Starting from two children, the loop adds the addresses 3 to 8 to reach eight. That passes
    // the range end of 6, which does not matter here because a routing entry's room comes from the
    // profile limit. A failed add leaves the test, so the loop cannot spin without progress.
    for (uint32_t address = 3; parent->GetChildCount() < 8; ++address)
        ASSERT_TRUE(parent->AddSubNode(new standin::StandInNode(standin::kWorkgroupKind, address)));
    const CProductInfo product = Product(kRoutingEntryFamily, 1, "Entry");
    CDlgInsertNode dialog(nullptr, *parent, &product, Limits({{"Max events", 10}}));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.AddressList(), nullptr);

    SeenBox seen;
    // One more than the 10 - 8 = 2 places left.
    dialog.CountEdit()->setText("3");
    AnswerNextBox(seen);
    dialog.accept();
    EXPECT_EQ(seen.text, Text(1022));
    EXPECT_EQ(seen.informative, Text(1023));
    EXPECT_TRUE(dialog.isVisible());

    seen = {};
    dialog.CountEdit()->setText("0");
    AnswerNextBox(seen);
    dialog.accept();
    EXPECT_EQ(seen.text, Text(1024));
    // A refusal keeps the dialog open so that the count can be corrected, as the next step does on
    // the same window.
    EXPECT_TRUE(dialog.isVisible());

    // Two fit exactly, so no box is expected and none is queued to be answered.
    dialog.CountEdit()->setText("2");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetInsertCount(), 2u);
    EXPECT_EQ(dialog.GetDescription(), "Entry");
}

TEST_F(DlgInsertNodeWindow, WithoutShiftOneNodeIsInsertedWithTheDescriptionUntouched)
{
    std::string text = "kept";
    // Nothing is queued to close a window here, so a modal dialog opened by this call would leave
    // the test waiting.
    EXPECT_EQ(PromptInsertOptions(43, parent.get(), text), 1u);
    EXPECT_EQ(text, "kept");
}

} // namespace
