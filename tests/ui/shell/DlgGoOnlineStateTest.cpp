/*
 * Checks the decisions behind the go-online dialog without opening a window: which workgroups are
 * listed, which row a typed name picks, when Connect is offered and what a connect attempt refuses
 * or asks. Much of it runs tables of cases through static functions of CDlgGoOnlineState and
 * compares plain results. Prompts go to a recorder that keeps their order and gives a preset
 * answer. The VPN test instead writes the process-wide user profile and system options, and the
 * notification test collects codes in a state object and takes them out again.
 */
#include "ui/shell/DlgGoOnlineState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/AppVersion.h"
#include "foundation/tables/VersionConstants.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"

namespace {

// Makes a router record at 10.0.0.host. Routers of one workgroup are given different host numbers
// here, so they count as separate members.
CDiscoMsg Router(uint8_t host, uint32_t version)
{
    CDiscoMsg record;
    record.SetIPv4Address(IPv4(NetU32::FromOctets(10, 0, 0, host)));
    record.SetAppVersion(AppVersion(version));
    return record;
}

// Takes the place of the dialog's message boxes. Calls are kept as kind and text number in the
// order they come, so one vector comparison checks both what was shown and when.
class KeptPrompts : public CDlgGoOnlineState::IPrompts {
public:
    void Tell(uint32_t instruction, const std::string& content) override
    {
        shown.push_back("tell " + std::to_string(instruction));
        lastContent = content;
    }
    // Gives the same preset answer to every question of a case.
    bool Ask(uint32_t instruction, const std::string&) override
    {
        shown.push_back("ask " + std::to_string(instruction));
        return answer;
    }
    void Notify(uint32_t kind, const std::string&) override { shown.push_back("notify " + std::to_string(kind)); }
    std::vector<std::string> shown;
    std::string lastContent;
    bool answer = true;
};

// The application's own version in the packed form that Router and ConnectFacts take. Built from
// the constant, the expectations follow a new application version without an edit.
uint32_t Own()
{
    return AppVersion::FromStored(kApplicationVersion).Get();
}

} // namespace

TEST(DlgGoOnlineState, OnlyWorkgroupsWhoseRoutersAllRunAtLeastFiveAreListed)
{
    CWorkgroup current(1, "Hall");
    current.AddOrUpdateMember(Router(2, Own()));
    current.AddOrUpdateMember(Router(3, Own()));
    CWorkgroup old(2, "Barn");
    old.AddOrUpdateMember(Router(4, Own()));
    // 0x04090000 is version 4.9. One such router is enough to drop the workgroup, although its
    // other router runs the current version.
    old.AddOrUpdateMember(Router(5, 0x04090000));
    // With no routers, a check that all of them are recent would hold trivially, so the empty
    // workgroup needs a case of its own.
    CWorkgroup empty(3, "Shed");
    // Remembers three routers where two are found, which gives the text 2/3 below. The lookup
    // answers 0 for a name it does not know.
    const std::map<std::string, uint32_t> remembered = {{"Hall", 3}};
    const auto rows = CDlgGoOnlineState::WorkgroupRows(
        {&current, &old, &empty}, [&remembered](const std::string& name) {
            const auto found = remembered.find(name);
            return found != remembered.end() ? found->second : 0u;
        });
    ASSERT_EQ(rows.size(), 1u) << "a router below 5.0, or none, leaves the workgroup out";
    EXPECT_EQ(rows[0].name, "Hall");
    EXPECT_EQ(rows[0].routers, "2/3") << "found and remembered";
    EXPECT_EQ(rows[0].kind, "Workgroup");
    // The row carries the address of the caller's workgroup, so the workgroup has to outlive the
    // rows.
    EXPECT_EQ(rows[0].node, &current);
}

TEST(DlgGoOnlineState, TheRoutersColumnShowsARememberedCountOnlyWhenItDiffers)
{
    // A remembered count of 0 means nothing is remembered, so the text is not "2/0".
    EXPECT_EQ(CDlgGoOnlineState::RoutersText(2, 0), "2");
    EXPECT_EQ(CDlgGoOnlineState::RoutersText(2, 2), "2");
    EXPECT_EQ(CDlgGoOnlineState::RoutersText(2, 3), "2/3");
}

TEST(DlgGoOnlineState, ATypedNameSelectsItsOwnRowBeforeARowItBeginsWith)
{
    struct Case {
        const char* typed;
        std::optional<size_t> row;
    };
    // The order matters: "WG 1" stands before "WG 10", so a plain search for the first row that
    // the text begins with would pick row 0 for "WG 10". The equal row must be looked for in the
    // whole list first. "WG 105" begins with both rows, and the earlier one wins, not the longer
    // one.
    const std::vector<std::string> rows = {"WG 1", "WG 10", "Zone"};
    const Case cases[] = {
        {"WG 10", 1},          // its own row, not "WG 1", which is another workgroup
        {"WG 1", 0},           // equal
        {"WG 105", 0},         // no own row: the first whose text it begins with
        {"WG 2", std::nullopt}, // none
        {"WG", std::nullopt},  // shorter than every row
        {"zone", std::nullopt}, // letter case counts
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CDlgGoOnlineState::MatchRow(rows, c.typed), c.row);
    }
}

// Connect is offered only when pressing it connects: a typed name that picked
// no row leaves it disabled and says why.
TEST(DlgGoOnlineState, ConnectIsOfferedOnlyForANameThatPickedARow)
{
    using Offer = CDlgGoOnlineState::ConnectOffer;
    struct Case {
        const char* typed;
        bool rowSelected;
        Offer offer;
    };
    // An empty name gives no message (0), even while a row is still selected. The explaining text
    // is kept for a typed name that found no row.
    const Case cases[] = {
        {"", false, {false, 0}},
        {"", true, {false, 0}},
        {"Nowhere", false, {false, CDlgGoOnlineState::kNoMatchText}},
        {"WG 1", true, {true, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.rowSelected ? ", row selected" : ""));
        EXPECT_EQ(CDlgGoOnlineState::OfferConnect(c.typed, c.rowSelected), c.offer);
    }
}

// The cases show three outcomes: a Tell refuses and returns false whatever the preset answer, an
// Ask returns the answer, and a Notify informs without stopping the connect.
TEST(DlgGoOnlineState, ConnectChecksInOrder)
{
    const uint32_t own = Own();
    // Flips the lowest bit of the minor byte (bits 16 to 23) and keeps the major byte, so
    // 0x05020000 becomes 0x05030000 and the reverse. Unlike adding one, this cannot carry into the
    // major byte.
    const uint32_t otherMinor = (own & 0xFF000000u) | (((own >> 16) & 0xFFu) ^ 0x01u) << 16;
    struct Case {
        const char* name;
        CDlgGoOnlineState::ConnectFacts facts;
        bool answer;
        bool ends;
        std::vector<std::string> shown;
    };
    // The starting point passes the checks in silence when the name is allowed, so a row needs to
    // change just the fact it is about.
    auto facts = [own](std::string name) {
        CDlgGoOnlineState::ConnectFacts f;
        f.name = std::move(name);
        f.firmware = own;
        f.foundRouters = 2;
        return f;
    };
    // Takes the facts by value and returns the changed copy, so a row can be written as one
    // expression.
    auto with = [](CDlgGoOnlineState::ConnectFacts f, auto change) {
        change(f);
        return f;
    };
    // 0x01000000 is version 1.0. Another major version is refused outright, while another minor
    // version is a question that the top access level skips.
    const Case cases[] = {
        {"a plain workgroup", facts("Hall"), true, true, {}},
        {"a colon", facts("Hall:2"), true, false, {"tell 854"}},
        {"an asterisk", facts("Hall*"), true, false, {"tell 854"}},
        {"a less-than sign", facts("a<b"), true, false, {"tell 854"}},
        {"the folder names", facts(".."), true, false, {"tell 854"}},
        {"incompatible firmware", with(facts("Hall"), [](auto& f) { f.firmware = 0x01000000; }), true, false,
         {"tell 863"}},
        {"another minor: asked, yes", with(facts("Hall"), [otherMinor](auto& f) { f.firmware = otherMinor; }), true,
         true, {"ask 3282"}},
        {"another minor: asked, no", with(facts("Hall"), [otherMinor](auto& f) { f.firmware = otherMinor; }), false,
         false, {"ask 3282"}},
        {"another minor at the top level: not asked",
         with(facts("Hall"), [otherMinor](auto& f) {
             f.firmware = otherMinor;
             f.topAccessLevel = true;
         }),
         true, true, {}},
        {"an empty name", facts(""), true, false, {"tell 864"}},
        {"a comm-port problem: asked, yes", with(facts("Hall"), [](auto& f) { f.canGoOnline = false; }), true, true,
         {"ask 2886"}},
        {"a comm-port problem: asked, no", with(facts("Hall"), [](auto& f) { f.canGoOnline = false; }), false, false,
         {"ask 2886"}},
        {"a changed router count", with(facts("Hall"), [](auto& f) { f.rememberedRouters = 3; }), true, true,
         {"notify 35"}},
        {"the same router count", with(facts("Hall"), [](auto& f) { f.rememberedRouters = 2; }), true, true, {}},
        {"a serial port: no version or network checks",
         with(facts("/dev/ttyUSB0"), [](auto& f) {
             // For a workgroup these firmware and port values lead to tell 863 and ask 2886, so
             // silence here shows that standAlone turns both checks off.
             f.name = "ttyUSB0";
             f.standAlone = true;
             f.firmware = 0x01000000;
             f.canGoOnline = false;
         }),
         true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptPrompts prompts;
        prompts.answer = c.answer;
        EXPECT_EQ(CDlgGoOnlineState::CheckConnect(c.facts, prompts), c.ends);
        EXPECT_EQ(prompts.shown, c.shown);
    }
}

TEST(DlgGoOnlineState, TheInvalidNameMessageListsEveryRefusedCharacter)
{
    const std::string text = CDlgGoOnlineState::InvalidNameText();
    for (char c : std::string(":/\\|\"?*<>"))
        EXPECT_NE(text.find(c), std::string::npos) << c;
    // The dot names are refused as whole names, not for their dots: "Hall 2.1" and "...Hall" pass
    // below.
    for (const char* name : {"a/b", "a\\b", "a|b", "a\"b", "a:b", "a?b", "a*b", "a<b", "a>b", ".", ".."})
        EXPECT_TRUE(CDlgGoOnlineState::IsRefusedName(name)) << name;
    for (const char* name : {"Hall", "Hall 2.1", "...Hall"})
        EXPECT_FALSE(CDlgGoOnlineState::IsRefusedName(name)) << name;
}

TEST(DlgGoOnlineState, TheVpnBoxChangesTheLatchAndToleranceOnlyWhenItsStateChanges)
{
    CUserProfile& profile = GetUserProfile();
    const uint32_t savedPreferences = GetSystemOptions().GetPreferences();
    const uint32_t savedVpn = profile.GetUInt("Connected Over VPN", 0);
    profile.SetUInt("Connected Over VPN", 0, false);
    // 7 and 9 differ from both pairs expected further down (3 and 15 with VPN, 0 and 5 without),
    // so finding them again proves that they were not rewritten.
    profile.SetUInt("Caching Latch", 7, false);
    profile.SetUInt("Discovery Tolerance", 9, false);

    // The first argument is the time synchronisation choice, the second the VPN box. VPN is still
    // 0 here, so there is no change of state.
    CDlgGoOnlineState::SaveConnectionOptions(true, false);
    EXPECT_EQ(profile.GetUInt("Caching Latch", 0), 7u) << "the same state leaves the values the user set";
    EXPECT_EQ(profile.GetUInt("Discovery Tolerance", 0), 9u);
    EXPECT_NE(GetSystemOptions().GetPreferences() & CDlgGoOnlineState::kSyncTimeOption, 0u);

    CDlgGoOnlineState::SaveConnectionOptions(false, true);
    EXPECT_EQ(profile.GetUInt("Connected Over VPN", 0), 1u);
    EXPECT_EQ(profile.GetUInt("Caching Latch", 0), 3u);
    EXPECT_EQ(profile.GetUInt("Discovery Tolerance", 0), 15u);
    EXPECT_EQ(GetSystemOptions().GetPreferences() & CDlgGoOnlineState::kSyncTimeOption, 0u);
    EXPECT_EQ(profile.GetUInt("Preferences", 0), GetSystemOptions().GetPreferences()) << "stored";

    CDlgGoOnlineState::SaveConnectionOptions(false, false);
    // The fallback of 9 tells a stored 0 from a missing entry.
    EXPECT_EQ(profile.GetUInt("Caching Latch", 9), 0u);
    EXPECT_EQ(profile.GetUInt("Discovery Tolerance", 0), 5u);

    // The preferences live in memory and in the profile, so both places are put back.
    GetSystemOptions().SetPreferences(savedPreferences);
    profile.SetUInt("Preferences", savedPreferences, false);
    profile.SetUInt("Connected Over VPN", savedVpn, false);
}

TEST(DlgGoOnlineState, NotificationsOnOtherThreadsOnlyRecordCodes)
{
    CDlgGoOnlineState state;
    // Two notifications come before one take: their codes are joined into one value, and taking it
    // clears it.
    state.RecordNotification(0x800);
    state.RecordNotification(0x400000 | 0x100);
    EXPECT_EQ(state.TakeCodes(), CDlgGoOnlineState::kCodeWorkgroups | CDlgGoOnlineState::kCodeAdaptersChanged)
        << "a new workgroup fills the list like a changed one; other codes are not the dialog's";
    EXPECT_EQ(state.TakeCodes(), 0u) << "taken once";
}

// The two directions are not inverses: type 2 opens on the simple radio, but clicking that radio
// sets type 1. Do not derive one mapping from the other. A type without a control, such as 3,
// selects no radio.
TEST(DlgGoOnlineState, TheDiscoveryChoiceOpensOnTheProfilesTypeAndEachControlSetsItsOwn)
{
    using State = CDlgGoOnlineState;
    // The profile's type 1 is shown by the Philips radio and type 2 by the simple one.
    const std::pair<uint32_t, std::optional<State::DiscoveryControl>> opening[] = {
        {0, State::kNoDiscovery}, {1, State::kPhilipsDiscovery}, {2, State::kSimpleDiscovery}, {3, std::nullopt}};
    for (const auto& [type, radio] : opening)
        EXPECT_EQ(State::RadioForType(type), radio) << "type " << type;

    struct Case {
        State::DiscoveryControl control;
        bool checked;
        uint32_t type;
    };
    // For kWithDiscovery the checked state decides between 1 and 0. The radios are tested in the
    // checked state.
    const Case clicks[] = {
        {State::kNoDiscovery, true, 0},          {State::kSimpleDiscovery, true, 1},
        {State::kPhilipsDiscovery, true, 1},     {State::kFastPhilipsDiscovery, true, 1},
        {State::kWithDiscovery, true, 1},        {State::kWithDiscovery, false, 0},
    };
    for (const Case& c : clicks)
        EXPECT_EQ(State::TypeForControl(c.control, c.checked), c.type) << "control " << c.control << " " << c.checked;
}
