// The engine of routing entries: what an entry sends for a matched action.
//
// Most cases run the entry's trigger handler with force-queue, so that the
// action the engine produces lands in the root's queue exactly as it left the
// entry; the end-to-end cases route through the container.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "foundation/Observer.h"
#include "foundation/TickClock.h"
#include "foundation/TimeState.h"
#include "logic/XEvent.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SystemOptions.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::DecodedMessage;
using routingtest::LastScenes;
using routingtest::LastSceneStandIn;
using routingtest::Sent;
using routingtest::Word;

// The fade value of a record that carries no fade. A redirect hands it on unchanged instead of
// filling in the entry's own 200.
constexpr uint32_t kNone = WfmAction::kNone;
// The address of the router the bed plays. An entry transmits only if its transmission router is
// this address or, as the blinds test shows, 0xFFFFFFFF.
constexpr uint32_t kLocalAddress = routingtest::RoutingBed::kDefaultAddress;
constexpr uint32_t kLoopback = 0x7F000001;

// A UDP socket on an ephemeral port of 127.0.0.1.
class UdpListener {
public:
    // Each step runs only if the one before it succeeded, so any failure leaves port at 0. A test
    // that depends on the listener can therefore check the port alone.
    UdpListener() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        // Zero initialisation leaves sin_port at 0, which asks the system for a free port.
        // getsockname then reads back the one chosen, so parallel test runs do not collide on a
        // fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        socklen_t size = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        timeval limit{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~UdpListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns its descriptor and closes it on destruction. A copy would close the same
    // number a second time, possibly after the system had given it to another file.
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    // Loopback datagrams are there once the send returns: nothing waiting means nothing sent.
    bool HasDatagram() const
    {
        uint8_t byte = 0;
        // MSG_PEEK leaves the datagram in the queue, so a later Receive still gets it whole even
        // though only one byte is asked for here. A datagram of length zero counts as present,
        // because recv then returns 0 and not -1.
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
    }
    // Takes one datagram off the queue without waiting. An empty result means that nothing was
    // waiting or that the datagram had no bytes; comparing with a non-empty packet covers both.
    // Anything beyond 256 bytes would be cut off, well above the 40 bytes an entry sends here.
    std::vector<uint8_t> Receive() const
    {
        std::vector<uint8_t> bytes(256);
        const ssize_t n = ::recv(m_fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return bytes;
    }

    // In host byte order, as SetIPPort is given it. It stays 0 if the socket could not be set up.
    uint16_t port = 0;

private:
    int m_fd;
};

// Base of all the suites here. It gives each test a fresh bed and puts the process-wide state the
// engine reads (log capture, diagnostics level, last-scene query, next wake-up) into a known
// condition. A test normally creates an entry with Entry, feeds it a Record through Trigger, and
// reads the outcome from the bed's queue.
class RoutingProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The level is saved before LetThrough changes it and is put back in TearDown, so that
        // suites running later in the same process see their own setting. The recursion tests need
        // warnings of this feature to reach the captured log.
        m_SavedEvents = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
        LetThrough(DF_EVENTS, DL_WARNING);
        LastScenes().clear();
        SetGroupLastSceneQuery(&LastSceneStandIn);
        bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        // The next wake-up is a static of the entry class and outlives any single test. Without
        // this reset, the first SetNextTimeUp of a test would be compared with a leftover time.
        CXEventBase::SetNextWakeUp(CXEventBase::kNoWakeUp);
        // Comes last, so that whatever the preparation itself sent is dropped and the tests can
        // demand an exact number of messages.
        bed.ClearSent();
    }
    void TearDown() override
    {
        // Turns each assert report left in the captured log into a test failure. A test that
        // provokes a report on purpose has to count it and then call CaptureLog again, which
        // discards the captured lines before this loop looks at them.
        for (const std::string& line : LinesContaining("Assert in file"))
            ADD_FAILURE() << line;
        GetDiagnostics().SetFeatureEntry(DF_EVENTS, m_SavedEvents);
        SetGroupLastSceneQuery(nullptr);
    }

    // Adds another entry to the bed. A null result is recorded as a failure but does not stop the
    // test, since EXPECT lets execution go on; the table test adds its own ASSERT for that reason.
    // Without an options argument the entry gets the defaults of its kind.
    CXEvent* Entry(uint32_t kind, uint32_t trigger, uint32_t action,
                   uint32_t options = routingtest::RoutingBed::kDefaultOptions)
    {
        CXEvent* entry = bed.NextEntry(kind, trigger, action, options);
        EXPECT_NE(entry, nullptr);
        return entry;
    }

    // A routable record stamped now.
    static WfmAction Record(uint32_t scene, uint32_t fade = kNone, uint16_t value = 0, uint8_t counter = 0)
    {
        // The stamp must be close to the current tick, because the engine replaces one that is
        // 1000 ticks or more away. The counter is the depth of routing already behind the record:
        // an entry sends it on raised by one, so 0 goes out as 1.
        WfmAction record;
        record.SetTime(NowTicks());
        record.SetFadeTime(fade);
        record.SetScene(scene);
        record.SetRoutable(true);
        record.SetValue(value);
        record.SetRecursionCounter(counter);
        return record;
    }

    // The trigger handler as the container calls it, with force-queue.
    static bool Trigger(CXEvent* entry, const WfmAction& record, bool forceQueue = true)
    {
        // The answer tells whether the entry consumed the trigger, that is, whether the trigger's
        // own scene recall is cancelled. It does not tell whether anything was sent: a blocked
        // fixed-light entry answers true and sends nothing.
        return entry->HandleTrigger(nullptr, record, 14, record.GetTime(), forceQueue);
    }

    std::vector<Sent> QueuedWithCommand(uint16_t command) const { return bed.QueuedWithCommand(command); }
    std::vector<Sent> QueuedActions() const { return bed.QueuedActions(); }

    // Members are built in the order of declaration and destroyed in reverse. The log capture and
    // the manual clock therefore exist before the bed is constructed and are still there while it
    // is torn down.
    CaptureLogFirst logFirst;
    ManualClock clock;
    routingtest::RoutingBed bed;

private:
    DiagnosticsFeatureEntry m_SavedEvents;
};

// ---- Redirects, hold, enable, call-scene: the action each sends ------------------------------------

struct SendCase {
    const char* name;
    uint32_t kind;
    uint32_t trigger;
    // The entry's action word. Its upper 16 bits are the group, where 0 means that nothing is sent
    // into the model; its low byte is the action code.
    uint32_t action;
    uint32_t options; // kDefaultOptions: the defaults of the kind
    // The scene word of the record that triggers the entry. Its low byte is the code of the call,
    // for example 14 for fixed light and 15 for constant light.
    uint32_t incoming;
    uint32_t incomingFade;
    uint16_t incomingValue;
    // What goes out; sends false: nothing.
    bool sends;
    // The expected operation. For SysXAction the parameter repeats the low byte of the scene word;
    // for SysXEnable it is 1 or 0.
    uint16_t command;
    uint16_t parameter;
    // The full scene word in the payload. Its upper half is also the group the message must be
    // addressed to, so Word(9, 3, 4, 14) has to arrive at group 9.
    uint32_t scene;
    // Tells which fade was used: 300 comes from the incoming record, 200 from the entry.
    uint32_t fade;
    uint16_t value;
};

// Runs each row on an entry of its own and calls only that entry's handler, so the entries of
// earlier rows cannot answer. Scene numbers inside a word count from 0, which is why the row about
// scene 13 uses 12.
TEST_F(RoutingProcessTest, EachKindSendsItsActionWithTheFadeRulesOfItsKind)
{
    // The bed's marker for "take the defaults of the kind". Rows with explicit options start from
    // 0x100, the enabled bit. Bits 17 and 18 then choose the kind of call: neither gives code 14,
    // bit 18 alone gives 15, and both together give 106. 0x10100 adds bit 16, which allows further
    // routing.
    constexpr uint32_t keep = routingtest::RoutingBed::kDefaultOptions;
    const SendCase cases[] = {
        // Redirects take the incoming fade, never the entry's (200).
        {"scene redirect", RE_SceneRedirect, Word(5, 1, 2, 0), Word(9, 3, 4, 0), keep, Word(5, 1, 2, 14), 300, 0,
         true, SysXAction, 14, Word(9, 3, 4, 14), 300, 0},
        {"scene redirect, no incoming fade", RE_SceneRedirect, Word(5, 1, 2, 0), Word(9, 3, 4, 0), keep,
         Word(5, 1, 2, 15), kNone, 0, true, SysXAction, 14, Word(9, 3, 4, 15), kNone, 0},
        {"scene redirect drops PIR retrigger", RE_SceneRedirect, Word(5, 1, 2, 0), Word(9, 3, 4, 0), keep,
         Word(5, 1, 2, 39), 300, 0, false, 0, 0, 0, 0, 0},
        {"scene redirect to group 0", RE_SceneRedirect, Word(5, 1, 2, 0), Word(0, 3, 4, 0), keep, Word(5, 1, 2, 14),
         300, 0, false, 0, 0, 0, 0, 0},
        {"block redirect keeps the incoming scene", RE_BlockRedirect, Word(5, 1, 0, 1), Word(9, 3, 4, 1), keep,
         Word(5, 1, 5, 14), 300, 0, true, SysXAction, 14, Word(9, 3, 5, 14), 300, 0},
        {"block redirect of a direct level", RE_BlockRedirect, Word(5, 1, 0, 1), Word(9, 3, 4, 1), keep,
         Word(5, 1, 0, 36), 50, 25600, true, SysXAction, 14, Word(9, 3, 0, 36), 50, 25600},
        {"group redirect keeps block and scene", RE_GroupRedirect, Word(5, 0, 0, 2), Word(9, 3, 4, 2), keep,
         Word(5, 1, 5, 15), 300, 0, true, SysXAction, 14, Word(9, 1, 5, 15), 300, 0},
        // Corridor hold: a PIR retrigger on the action group, the hold time in fade and value.
        {"hold of a retrigger", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 6, 39), 1500,
         0, true, SysXAction, 39, Word(9, 2, 6, 39), 1500, 1500},
        {"hold of expire-now", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 6, 39), 0xFFFF,
         0, true, SysXAction, 39, Word(9, 2, 6, 39), 0, 0},
        {"hold of a scene call", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 3, 14), 300,
         0, true, SysXAction, 39, Word(9, 2, 3, 39), 0, 0},
        {"hold ignores scene 13", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 12, 14), 300,
         0, false, 0, 0, 0, 0, 0},
        {"hold of a proportion change", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 0, 20),
         300, 7, true, SysXAction, 39, Word(9, 2, 0, 39), 0, 0},
        {"hold ignores level 0", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 0, 36), 300, 0,
         false, 0, 0, 0, 0, 0},
        {"hold of a level", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 0, 37), 300, 100,
         true, SysXAction, 39, Word(9, 2, 0, 39), 0, 0},
        {"hold ignores a modifier", RE_HoldRedirect, Word(5, 1, 0, 3), Word(9, 2, 0, 3), keep, Word(5, 1, 0, 29), 300,
         0, false, 0, 0, 0, 0, 0},
        // Enable and disable: command 3 to the action group with the entry's fade.
        {"enable", RE_SceneEnable, Word(5, 1, 2, 10), Word(9, 0, 0, 10), keep, Word(5, 1, 2, 14), 300, 0, true,
         SysXEnable, 1, Word(9, 0, 0, 10), 200, 0},
        {"disable", RE_SceneDisable, Word(5, 1, 2, 11), Word(9, 0, 0, 11), keep, Word(5, 1, 2, 14), 300, 0, true,
         SysXEnable, 0, Word(9, 0, 0, 11), 200, 0},
        // Call scene: the trigger's scene call as fixed or constant light.
        {"fixed light", RE_FixedLight, Word(5, 1, 2, 14), Word(5, 1, 2, 14), 0x100, Word(5, 1, 2, 15), 300, 0, true,
         SysXAction, 14, Word(5, 1, 2, 14), 300, 0},
        {"constant light", RE_FixedLight, Word(5, 1, 2, 14), Word(5, 1, 2, 14), 0x100 | (1u << 18), Word(5, 1, 2, 14),
         300, 0, true, SysXAction, 15, Word(5, 1, 2, 15), 300, 0},
        {"call scene ignores a level", RE_FixedLight, Word(5, 1, 2, 14), Word(5, 1, 2, 14), 0x100, Word(5, 1, 2, 36),
         300, 0, false, 0, 0, 0, 0, 0},
        // Scheduled recall: the kind packed in the options is the action sent, with the entry's fade.
        {"scheduled fixed-light recall", RE_FixedLight, Word(5, 1, 2, 9), Word(9, 1, 2, 9), 0x10100, Word(5, 1, 2, 14),
         300, 0, true, SysXAction, 14, Word(9, 1, 2, 14), 200, 0},
        {"scheduled constant-light recall", RE_FixedLight, Word(5, 1, 2, 9), Word(9, 1, 2, 9), 0x10100 | (1u << 18),
         Word(5, 1, 2, 14), 300, 0, true, SysXAction, 15, Word(9, 1, 2, 15), 200, 0},
        {"scheduled absolute-max enable", RE_FixedLight, Word(5, 1, 2, 9), Word(9, 1, 2, 9),
         0x10100 | (1u << 17) | (1u << 18), Word(5, 1, 2, 14), 300, 0, true, SysXAction, 106, Word(9, 1, 2, 106), 200,
         0},
        {"scheduled recall of group 0", RE_FixedLight, Word(5, 1, 2, 9), Word(0, 1, 2, 9), 0x10100, Word(5, 1, 2, 14),
         300, 0, false, 0, 0, 0, 0, 0},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        bed.ClearSent();
        CXEvent* entry = Entry(c.kind, c.trigger, c.action, c.options);
        ASSERT_NE(entry, nullptr);
        Trigger(entry, Record(c.incoming, c.incomingFade, c.incomingValue));
        // Takes in all queued messages and not only actions, so a row also fails if the entry
        // sends something extra beside the expected message.
        const std::vector<DecodedMessage> all = bed.QueuedDecoded();
        if (!c.sends) {
            EXPECT_TRUE(all.empty());
            continue;
        }
        ASSERT_EQ(all.size(), 1u);
        const DecodedMessage& message = all[0];
        EXPECT_EQ(message.command, c.command);
        EXPECT_EQ(message.parameter, c.parameter);
        EXPECT_TRUE(message.group);
        EXPECT_EQ(message.groupNumber, c.scene >> 16);
        // Compares the whole destination mask. A queued action is meant for the model alone, and
        // any additional destination bit would fail here.
        EXPECT_EQ(message.destinations, uint32_t{Send_Internal});
        // Has to be an ASSERT: FromBytes is given only a pointer and reads a complete record, so
        // the size must be right before the bytes are touched.
        ASSERT_EQ(message.payload.size(), WfmAction::kSize);
        const WfmAction record = WfmAction::FromBytes(message.payload.data());
        EXPECT_EQ(record.GetScene(), c.scene);
        EXPECT_EQ(record.GetFadeTime(), c.fade);
        EXPECT_EQ(record.GetValue(), c.value);
        // The incoming record had counter 0. The step to 1 is what lets the recursion guard notice
        // entries that keep triggering one another.
        EXPECT_EQ(record.GetRecursionCounter(), 1u);
        EXPECT_FALSE(record.IsForced());
        // Further routing only with options bit 16.
        EXPECT_EQ(record.IsRoutable(), entry->IsAllowFurtherRouting());
    }
}

TEST_F(RoutingProcessTest, AnActionCodeWithoutBehaviourIsReportedAndSentAsItIs)
{
    // Code 50 is not one the engine has behaviour for. The action word goes out unaltered with the
    // entry's fade of 200 instead of the incoming 300, and the engine reports it with one assert.
    CXEvent* entry = Entry(RE_FixedLight, Word(5, 1, 2, 14), Word(9, 1, 2, 50), 0x100);
    Trigger(entry, Record(Word(5, 1, 2, 14), 300));
    const std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(9, 1, 2, 50));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 200u);
    EXPECT_EQ(standin::AssertsIn("XEventBase"), 1u);
    CaptureLog(); // the report was expected
}

TEST_F(RoutingProcessTest, TheOutgoingRecordCarriesTheIncomingColourAndRoutesOnWithBit16)
{
    // 0x500 is the enabled bit 0x100 plus bit 10, the cancel option. Bit 16 is what makes the
    // outgoing record routable again, so another entry could react to it.
    CXEvent* entry = Entry(RE_BlockRedirect, Word(5, 1, 0, 1), Word(9, 3, 0, 1), 0x500 | (1u << 16));
    WfmAction incoming = Record(Word(5, 1, 4, 14), 300, 0, 3);
    // Eight distinctive bytes, compared as raw memory. The test checks that they are carried over
    // unchanged and puts no meaning on them.
    const uint8_t colour[8] = {32, 0, 0x01, 0x2C, 0x00, 0x99, 0x00, 0x9A};
    incoming.SetColourBytes(colour);
    Trigger(entry, incoming);
    const std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::memcmp(sent[0].record.ColourBytes(), colour, sizeof(colour)), 0);
    EXPECT_TRUE(sent[0].record.IsRoutable());
    // The incoming counter was 3. The entry continues the count of the record it received and does
    // not start again at 1.
    EXPECT_EQ(sent[0].record.GetRecursionCounter(), 4u);
}

TEST_F(RoutingProcessTest, CallSceneFixedLightConsumesWhatItDoesNotTurnIntoItsKind)
{
    // Not actionable (condition never met): the trigger's own recall is cancelled, nothing sent.
    CXEvent* blocked = Entry(RE_FixedLight, Word(5, 1, 2, 14), Word(5, 1, 2, 14), 0x100);
    // The same trigger that would otherwise be converted is still swallowed while the condition is
    // unmet. If the handler answered false here, the scene call would go ahead although the entry
    // exists to replace it.
    blocked->SetRecordWord(CXEventBase::kWordCondition, 0xFFFFFFFE, false);
    EXPECT_TRUE(Trigger(blocked, Record(Word(5, 1, 2, 14))));
    // A nested scene call (counter above 1) is consumed too.
    CXEvent* nested = Entry(RE_FixedLight, Word(6, 1, 2, 14), Word(6, 1, 2, 14), 0x100);
    // Counter 2 marks a call that has already passed through routing. The entry takes it without
    // sending, so it does not answer a call that another entry produced.
    EXPECT_TRUE(Trigger(nested, Record(Word(6, 1, 2, 14), 300, 0, 2)));
    // Options bit 20: never consumed, whatever the cancel option says.
    CXEvent* marked = Entry(RE_FixedLight, Word(7, 1, 2, 14), Word(7, 1, 2, 14), 0x100 | (1u << 10) | (1u << 20));
    EXPECT_FALSE(Trigger(marked, Record(Word(7, 1, 2, 14))));
    // Checked once for all three entries. Each uses a trigger group of its own (5, 6 and 7), and
    // none of them may have queued a message, whichever answer it gave.
    EXPECT_TRUE(bed.QueuedDecoded().empty());
}

TEST_F(RoutingProcessTest, ADisabledEntryActsOnlyOnATimerRecord)
{
    CXEvent* entry = Entry(RE_SceneEnable, Word(5, 1, 2, 10), Word(9, 0, 0, 10));
    // Sets the disabled status on the node itself and leaves the options alone. The two records
    // that follow differ only in the forced flag, so that flag alone decides whether the enable
    // command goes out.
    entry->SetNodeStatus(CXEventBase::kStatusDisabled, 0);
    Trigger(entry, Record(Word(5, 1, 2, 14)));
    EXPECT_TRUE(QueuedWithCommand(SysXEnable).empty());
    WfmAction forced = Record(Word(5, 1, 2, 14));
    forced.SetForced(true);
    Trigger(entry, forced);
    EXPECT_EQ(QueuedWithCommand(SysXEnable).size(), 1u);
}

// ---- Through the container ---------------------------------------------------------------------------

TEST_F(RoutingProcessTest, ARoutedRedirectSendsOnlyTheRedirectedGroupsScene)
{
    Entry(RE_SceneRedirect, Word(5, 1, 2, 0), Word(9, 3, 4, 0));
    // Here the container looks for matching entries itself, unlike the direct handler calls above.
    // The call to group 5 must not appear in the queue, because the redirect takes its place;
    // group 9 is the only one allowed.
    bed.Route(Record(Word(5, 1, 2, 14), 300));
    std::vector<uint32_t> groups;
    for (const DecodedMessage& message : bed.QueuedDecoded())
        groups.push_back(message.groupNumber);
    ASSERT_EQ(groups, (std::vector<uint32_t>{9}));
    // Indexing is possible because the assertion before it has established that there is exactly
    // one message.
    const DecodedMessage message = bed.QueuedDecoded()[0];
    // A routed scene call is laid out differently from a queued action: the parameter is taken
    // from bits 8 to 15 of the scene word, not from its low byte 14, and the fade of 300 travels
    // as the message's data value.
    EXPECT_EQ(message.parameter, (Word(9, 3, 4, 14) >> 8) & 0xFF);
    EXPECT_TRUE(message.hasData);
    EXPECT_EQ(message.data, 300u);
}

// ---- The time stamp ----------------------------------------------------------------------------------

TEST_F(RoutingProcessTest, AStampTenSecondsOrMoreFromNowBecomesNow)
{
    struct Case {
        int32_t offset;
        bool kept;
    };
    // The limit lies between 999 and 1000 ticks and is the same on both sides. At ten seconds for
    // 1000 ticks, one tick is 10 ms.
    const Case cases[] = {{-999, true}, {999, true}, {-1000, false}, {1000, false}, {0, true}};
    CXEvent* entry = Entry(RE_SceneRedirect, Word(5, 1, 2, 0), Word(9, 3, 4, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        bed.ClearSent();
        WfmAction record = Record(Word(5, 1, 2, 14), 300);
        // Read once and used both for the stamp and for the expected value. The comparison is
        // exact, so the tick clock has to stand still until the handler has run.
        const uint32_t now = NowTicks();
        // The cast makes a negative offset work in unsigned arithmetic: -999 becomes 0xFFFFFC19,
        // and adding that to now wraps round to now - 999. The expected value below is formed the
        // same way.
        record.SetTime(now + static_cast<uint32_t>(c.offset));
        Trigger(entry, record);
        const std::vector<Sent> sent = QueuedActions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetTime(), c.kept ? now + static_cast<uint32_t>(c.offset) : now);
    }
}

// ---- The recursion guard ---------------------------------------------------------------------------------

TEST_F(RoutingProcessTest, DeepRoutingIsQueuedFromSixAndCutAtEleven)
{
    CXEvent* entry = Entry(RE_BlockRedirect, Word(5, 1, 0, 1), Word(9, 3, 0, 1));
    // A precondition for the answers that follow: they are expected to be true because this
    // redirect cancels the trigger it acts on.
    ASSERT_TRUE(entry->IsCancelTriggerSceneRecall());

    // Up to 5 the action is routed at once: no action record reaches the root queue.
    EXPECT_TRUE(Trigger(entry, Record(Word(5, 1, 4, 14), 300, 0, 5), false));
    EXPECT_TRUE(QueuedActions().empty());

    // From 6 it is queued, however the caller asked.
    bed.ClearSent();
    EXPECT_TRUE(Trigger(entry, Record(Word(5, 1, 4, 14), 300, 0, 6), false));
    std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    // 6 came in and 7 went out. The count survives the trip through the queue, so a circle of
    // redirects still reaches 11 even though each round is processed separately.
    EXPECT_EQ(sent[0].record.GetRecursionCounter(), 7u);
    EXPECT_EQ(sent[0].message.destinations, uint32_t{Send_Internal});

    bed.ClearSent();
    // 10 is the last depth that is still sent; the next call, with 11, meets the cut.
    EXPECT_TRUE(Trigger(entry, Record(Word(5, 1, 4, 14), 300, 0, 10), false));
    EXPECT_EQ(QueuedActions().size(), 1u);

    // At 11 the entry sends nothing and, as a redirect, is disabled.
    bed.ClearSent();
    Trigger(entry, Record(Word(5, 1, 4, 14), 300, 0, 11), false);
    EXPECT_TRUE(bed.QueuedDecoded().empty());
    // The entry is switched off as a whole, not just for this one call. That breaks a circle of
    // redirects for good instead of letting each new scene call run round it ten times again.
    EXPECT_TRUE(entry->IsTemporarilyDisabled());
    // Both log lines must appear exactly once and must name the entry, since they are what tells
    // an operator which redirect to look at.
    EXPECT_EQ(LinesContaining(entry->GetName(0) + " is now disabled.").size(), 1u);
    EXPECT_EQ(LinesContaining("Circular or very deep redirects (from routing entry " + entry->GetName(0) + ")").size(),
              1u);

    // Disabled, it ignores even a first-level call.
    EXPECT_FALSE(Trigger(entry, Record(Word(5, 1, 4, 14), 300)));
    EXPECT_TRUE(bed.QueuedDecoded().empty());
}

TEST_F(RoutingProcessTest, ACutEntryWhoseTriggerIsNoRedirectStaysEnabled)
{
    // The trigger carries code 14 rather than the enable code 10 used elsewhere. That is the point
    // of the test: the cut at 11 drops this one call, but only a redirect is disabled by it, so
    // the next call with counter 0 is answered normally.
    CXEvent* entry = Entry(RE_SceneEnable, Word(5, 1, 2, 14), Word(9, 0, 0, 10));
    Trigger(entry, Record(Word(5, 1, 2, 14), 300, 0, 11));
    EXPECT_FALSE(entry->IsTemporarilyDisabled());
    EXPECT_TRUE(bed.QueuedDecoded().empty());
    EXPECT_TRUE(LinesContaining("is now disabled.").empty());
    Trigger(entry, Record(Word(5, 1, 2, 14)));
    EXPECT_EQ(QueuedWithCommand(SysXEnable).size(), 1u);
}

// ---- Links ---------------------------------------------------------------------------------------------

class LinkTest : public RoutingProcessTest {
protected:
    void SetUp() override
    {
        // The base comes first, because it prepares the bed and the shared hooks before the
        // container's thread starts.
        RoutingProcessTest::SetUp();
        // Entry timers live in the timed list of a running container.
        bed.events->StartThreads(0);
        ASSERT_TRUE(bed.events->IsThreadRunning());
    }
    void TearDown() override
    {
        // The thread is stopped before the base takes away the last-scene query and reads the log,
        // so neither is changed while the thread could still be using it. The locks taken in the
        // test bodies are local there and have been released by this point.
        bed.events->KillThreadAndEvents();
        RoutingProcessTest::TearDown();
    }
};

// Follows each kind of link from the call to its due time. A block link keeps the action's group
// and block and takes the scene from the call; a group link keeps only the group. So the call
// Word(5, 1, 4, 14) on the action Word(9, 2, 3, x) gives Word(9, 2, 4, 14) and Word(9, 1, 4, 14).
TEST_F(LinkTest, ALinkSendsNothingAtTheCallAndItsWordWhenTheDurationHasRun)
{
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t action;
        uint32_t incoming;
        uint32_t expected;
    };
    const Case cases[] = {
        // Scene link: the action's own block and scene with the incoming call kind.
        {"scene link", RE_SceneLink, Word(9, 2, 3, 6), Word(5, 1, 4, 15), Word(9, 2, 3, 15)},
        {"block link", RE_BlockLink, Word(9, 2, 3, 7), Word(5, 1, 4, 14), Word(9, 2, 4, 14)},
        {"group link", RE_GroupLink, Word(9, 2, 3, 8), Word(5, 1, 4, 14), Word(9, 1, 4, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The global node lock is taken before the container's own lock, and the other link tests
        // keep the same order. Code that took them the other way round could deadlock with a
        // thread that holds one and waits for the other.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(bed.events->GetLock(), "test");
        bed.ClearSent();
        bed.events->SetClock(10000);
        // The mask keeps the group and bits 8 to 11 of the incoming word and clears bits 12 to 15
        // and the low byte. The handler is called directly, so the container does not have to
        // match this trigger.
        CXEvent* entry = Entry(c.kind, c.incoming & 0xFFFF0F00u, c.action);
        entry->SetLinkDuration(500, false);

        Trigger(entry, Record(c.incoming, 300), false);
        // Looks at everything the tree has sent and not only at queued actions, so a message
        // leaving by another path would also be noticed.
        EXPECT_TRUE(bed.tree.Sent().empty());
        // The call at 10000 plus the duration of 500. The next steps test both sides of this
        // moment: nothing at 10499, the action at 10500, so the due time itself already counts as
        // run out.
        EXPECT_EQ(entry->GetDueTime(), 10500u);

        bed.events->SetClock(10499);
        bed.events->ServiceTimedList(10499, false);
        EXPECT_TRUE(bed.tree.Sent().empty());

        bed.events->SetClock(10500);
        bed.events->ServiceTimedList(10500, false);
        const std::vector<Sent> sent = QueuedActions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), c.expected);
        EXPECT_EQ(sent[0].message.parameter, c.expected & 0xFF);
        EXPECT_EQ(sent[0].record.GetFadeTime(), 200u); // the entry's fade
        // Over the whole run, from the call to the expiry, one message was sent and no more.
        EXPECT_EQ(bed.tree.Sent().size(), 1u);
    }
}

TEST_F(LinkTest, WithBit17ALinkWhoseTriggerBlockChangedMeanwhileSendsNothing)
{
    struct Case {
        const char* name;
        uint16_t lastScene; // the scene the trigger's block recalled last when the time ran out
        bool sends;
    };
    // The trigger recalled scene 4 of block 1 in group 5. The value 2 is what people call scene 3,
    // as scenes are stored counting from 0.
    const Case cases[] = {
        {"block still on the trigger's scene", 4, true},
        {"block moved on to scene 3", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(bed.events->GetLock(), "test");
        bed.ClearSent();
        bed.events->SetClock(2000);
        CXEvent* entry = Entry(RE_SceneLink, Word(5, 1, 4, 6), Word(9, 2, 3, 6));
        // This option makes the link ask for the last scene of the trigger's block before it
        // sends. It is set on top of the kind's default options.
        entry->SetOptionBit(CXEventBase::kOptLinkAbortTest, true, false);
        entry->SetLinkDuration(500, false);
        Trigger(entry, Record(Word(5, 1, 4, 14), 300), false);
        // Set after the trigger and before the time runs out, which shows that the scene is
        // compared at expiry and not at the call. The key is the group and block of the trigger.
        LastScenes()[{5, 1}] = c.lastScene;
        bed.events->SetClock(2500);
        bed.events->ServiceTimedList(2500, false);
        EXPECT_EQ(QueuedActions().size(), c.sends ? 1u : 0u);
    }
}

// The first call at 1000 would be due at 1500. The second at 1400 moves that to 1900, so servicing
// the list at 1500 sends nothing, and at 1900 a single action goes out. The earlier call leaves no
// trace, since the entry holds one pending link at a time.
TEST_F(LinkTest, ANewCallRestartsTheLinkTime)
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    CCSLockGuard node(bed.events->GetLock(), "test");
    bed.events->SetClock(1000);
    CXEvent* entry = Entry(RE_BlockLink, Word(5, 1, 0, 7), Word(9, 2, 3, 7));
    entry->SetLinkDuration(500, false);
    Trigger(entry, Record(Word(5, 1, 4, 14)), false);
    bed.events->SetClock(1400);
    Trigger(entry, Record(Word(5, 1, 6, 14)), false);
    bed.events->SetClock(1500);
    bed.events->ServiceTimedList(1500, false);
    EXPECT_TRUE(bed.tree.Sent().empty());
    bed.events->SetClock(1900);
    bed.events->ServiceTimedList(1900, false);
    const std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(9, 2, 6, 14)); // the later call's scene
}

// ---- Daylight saving and the timer's answer -----------------------------------------------------------

TEST_F(RoutingProcessTest, DaylightSavingEntriesSetTheLocalRoutersFlagAndSendNothing)
{
    // The action codes 12 and 13 set and clear the flag. Their group is 0 and the work is done on
    // the local router object, so the model gets no message, as the last check confirms.
    CXEvent* on = Entry(RE_FixedLight, Word(5, 1, 2, 14), Word(0, 0, 0, 12), 0x100);
    CXEvent* off = Entry(RE_FixedLight, Word(6, 1, 2, 14), Word(0, 0, 0, 13), 0x100);
    // Reads the flag afresh at each call, so the same expression shows its state before and after
    // each trigger.
    const auto flag = [this] { return (bed.design->GetDiscoFlags() & 4u) != 0; };
    ASSERT_FALSE(flag());
    Trigger(on, Record(Word(5, 1, 2, 14)));
    EXPECT_TRUE(flag());
    Trigger(off, Record(Word(6, 1, 2, 14)));
    EXPECT_FALSE(flag());
    EXPECT_TRUE(bed.tree.Sent().empty());
}

TEST_F(RoutingProcessTest, TimeUpAnswersTrueOnlyWhenItClearedDaylightSaving)
{
    CXEvent* off = Entry(RE_FixedLight, Word(6, 1, 2, 14), Word(0, 0, 0, 13), 0x100);
    CXEvent* on = Entry(RE_FixedLight, Word(5, 1, 2, 14), Word(0, 0, 0, 12), 0x100);
    // Set beforehand so that the first TimeUp has something to clear. The second call finds the
    // flag already clear and answers false, and so does the entry that switches daylight saving
    // on: the answer reports only a change from set to clear.
    bed.design->SetDaylightSaving(true);
    EXPECT_TRUE(off->TimeUp(bed.events->GetClock()));
    EXPECT_FALSE(off->TimeUp(bed.events->GetClock())); // already clear
    EXPECT_FALSE(on->TimeUp(bed.events->GetClock()));
}

// The wake-up is shared by all entries. A new time replaces it only if it is at least 250 earlier:
// with 1000 stored, 800 is refused because 800 + 250 = 1050 is above 1000, and 750 is accepted
// because 750 + 250 is exactly 1000. A later time such as 5000 never moves it.
TEST_F(RoutingProcessTest, TheNextWakeUpMovesOnlyWellEarlier)
{
    CXEvent* entry = Entry(RE_SceneLink, Word(5, 1, 4, 6), Word(9, 2, 3, 6));
    entry->SetNextTimeUp(1000);
    EXPECT_EQ(CXEventBase::GetNextWakeUp(), 1000u);
    entry->SetNextTimeUp(800); // 1000 lies within 800 + 250: kept
    EXPECT_EQ(CXEventBase::GetNextWakeUp(), 1000u);
    entry->SetNextTimeUp(750); // 1000 is not below 750 + 250
    EXPECT_EQ(CXEventBase::GetNextWakeUp(), 750u);
    entry->SetNextTimeUp(5000);
    EXPECT_EQ(CXEventBase::GetNextWakeUp(), 750u);
}

// ---- Ethernet output ----------------------------------------------------------------------------------

class EthernetOutputTest : public RoutingProcessTest {
protected:
    // Builds an output entry that sends the given packet to this test's listener. The packet must
    // not be longer than kDataPacketSize, because it is copied into a buffer of that size without
    // a check. The action group is 0, so the entry only sends the packet unless a test changes the
    // action word.
    CXEvent* Output(uint32_t options, const std::vector<uint8_t>& packet)
    {
        CXEvent* entry = Entry(RE_SceneEIO, Word(5, 1, 2, 80), Word(0, 0, 0, 80));
        entry->SetDestinationIpAddress(kLoopback, false);
        entry->SetTransmissionRouter(kLocalAddress, false);
        // Protocol 0 leaves as a UDP datagram, which is why the listener can receive it.
        entry->SetIPProtocol(0, false);
        entry->SetIPPort(listener.port, false);
        // Zeroed first, so the bytes behind a short packet are 0. The length rule that stops at
        // the last non-zero byte depends on that.
        uint8_t bytes[CXEventBase::kDataPacketSize] = {};
        if (!packet.empty())
            std::memcpy(bytes, packet.data(), packet.size());
        for (unsigned i = 0; i < CXEventBase::kDataPacketSize / 4; ++i) {
            uint32_t stored = 0;
            std::memcpy(&stored, bytes + 4 * i, 4);
            // The packet lies in consecutive record words, starting at kWord13, with its first
            // byte in the top byte of the word. ntohl produces that layout on any host: 'O', 'N',
            // '\r', 0 is stored as 0x4F4E0D00.
            entry->SetRecordWord(CXEventBase::kWord13 + i, ntohl(stored), false);
        }
        // Replaces the default options altogether, so the caller must include the enabled bit
        // 0x100 together with any packet length.
        entry->SetOptions(options, false);
        return entry;
    }

    // A member, so each test gets a new socket and port, and a datagram left over from one test
    // cannot turn up in the next.
    UdpListener listener;
};

TEST_F(EthernetOutputTest, ThePacketGoesOutByteForByteInTheStoredLength)
{
    std::vector<uint8_t> full(40);
    // Values 0xA0 to 0xC7, all different and none of them zero, so a swapped, missing or repeated
    // byte would show in the comparison.
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<uint8_t>(0xA0 + i);
    // Has a zero in the middle and two at the end. With length 0 the search runs from the end, so
    // the inner zero stays and five bytes go out; stopping at the first zero would send only
    // three.
    const std::vector<uint8_t> text = {'O', 'N', '\r', 0, 'x', 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        uint32_t storedLength;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"all zero, length 0: one zero byte", {}, 0, {0}},
        {"length 0: up to the last non-zero byte", text, 0, {'O', 'N', '\r', 0, 'x'}},
        {"explicit length 3", text, 3, {'O', 'N', '\r'}},
        {"explicit length 6 keeps trailing zeros", text, 6, {'O', 'N', '\r', 0, 'x', 0}},
        {"stored length 50 sends 40", full, 50, full},
    };
    // Without a bound listener each case below would fail for a reason that has nothing to do with
    // the engine.
    ASSERT_NE(listener.port, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = Output(0x100 | (c.storedLength << CXEventBase::kPacketLengthShift), c.packet);
        Trigger(entry, Record(Word(5, 1, 2, 14)));
        ASSERT_TRUE(listener.HasDatagram());
        EXPECT_EQ(listener.Receive(), c.expected);
        // After the one expected datagram the queue must be empty, so an entry that sent its
        // packet twice would be caught.
        EXPECT_FALSE(listener.HasDatagram());
        // Action group 0: nothing is sent into the model.
        EXPECT_TRUE(bed.tree.Sent().empty());
    }
}

TEST_F(EthernetOutputTest, NothingGoesOutWhenSuppressedFromAnotherRouterOrForAModifier)
{
    const std::vector<uint8_t> packet = {1, 2, 3};
    // The packet length of 3 is stored explicitly, and the entry is otherwise complete. The
    // suppression bit is the only thing that can hold the packet back.
    CXEvent* suppressed = Output(0x100 | CXEventBase::kOptPacketSuppressed | (3u << 21), packet);
    Trigger(suppressed, Record(Word(5, 1, 2, 14)));
    EXPECT_FALSE(listener.HasDatagram());

    CXEvent* other = Output(0x100 | (3u << 21), packet);
    // An address that is not this router's. In an installation where several routers hold the same
    // entry, only the one named here is to send the packet.
    other->SetTransmissionRouter(0x0AFE0101, false);
    Trigger(other, Record(Word(5, 1, 2, 14)));
    EXPECT_FALSE(listener.HasDatagram());

    CXEvent* modified = Output(0x100 | (3u << 21), packet);
    for (uint8_t code : {uint8_t{29}, uint8_t{30}, uint8_t{39}})
        Trigger(modified, Record(Word(5, 1, 2, code)));
    EXPECT_FALSE(listener.HasDatagram());
    // The counterpart on the same entry: an ordinary scene call does send the packet. This shows
    // that the silence before came from the codes 29, 30 and 39 and not from a faulty setup.
    Trigger(modified, Record(Word(5, 1, 2, 14)));
    EXPECT_EQ(listener.Receive(), packet);
}

TEST_F(EthernetOutputTest, AnOutputWithAnActionGroupAlsoSendsTheAction)
{
    CXEvent* entry = Output(0x100 | (2u << 21), {7, 8});
    // Gives the entry an action group, which Output leaves at 0. The packet and the action are
    // then both sent, and the action word goes out as stored, code 80 included, with the entry's
    // fade of 200.
    entry->SetRecordWord(CXEventBase::kWordAction, Word(9, 1, 1, 80), false);
    Trigger(entry, Record(Word(5, 1, 2, 14), 300));
    EXPECT_EQ(listener.Receive(), (std::vector<uint8_t>{7, 8}));
    const std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(9, 1, 1, 80));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 200u);
}

// ---- Blinds --------------------------------------------------------------------------------------------

class BlindsTest : public RoutingProcessTest {
protected:
    // Entries on blinds group 9, triggered from group 5, transmitting from this router.
    CXEvent* Blinds(uint32_t kind, uint8_t code)
    {
        CXEvent* entry = Entry(kind, Word(5, 1, 0, code), Word(9, 0, 0, code));
        // Fills the table of commands and positions per scene that belongs to the action code. The
        // positions expected in the tests below come from this table.
        entry->SetDefaults(0); // the defaults of its action code
        entry->SetTransmissionRouter(kLocalAddress, false);
        return entry;
    }
    // The data blocks of the blinds messages queued so far.
    std::vector<std::vector<uint8_t>> Blocks() const
    {
        std::vector<std::vector<uint8_t>> blocks;
        // Looks only at blinds operations, so other queued messages are neither counted nor
        // reported by the tests that use this list.
        for (const DecodedMessage& message : bed.QueuedDecoded())
            if (message.hasOperation && message.command == SysXBlindsControl)
                blocks.push_back(message.payload);
        return blocks;
    }
};

TEST_F(BlindsTest, SomfyAndQMotionBlocksCarryTheScenesCommandAndPosition)
{
    CXEvent* somfy = Blinds(RE_BlindsControlSomfy, 85);
    // The word appears in the Somfy block at bytes 4 to 7 with the highest byte first: 0x00123456
    // becomes 00 12 34 56.
    somfy->SetRecordWord(CXEventBase::kWord12, 0x00123456, false);
    Trigger(somfy, Record(Word(5, 1, 2, 14))); // scene 2 of the defaults: (1, 75)
    CXEvent* qmotion = Blinds(RE_BlindsControlQMotion, 96);
    qmotion->SetInterfaceId(3, false);
    qmotion->SetRFChannel(7, false);
    Trigger(qmotion, Record(Word(5, 1, 1, 14))); // scene 1 of the defaults: (5, 14)

    const std::vector<std::vector<uint8_t>> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    // The reserved bytes are zero.
    EXPECT_EQ(blocks[0], (std::vector<uint8_t>{0, 2, 0, 0, 0x00, 0x12, 0x34, 0x56, 1, 0, 75, 0}));
    // Byte 0 tells the protocol: 0 in the Somfy block, 1 here and 2 for RS485. The interface id 3
    // and the radio channel 7 follow, then command 5 and position 14 of scene 1.
    EXPECT_EQ(blocks[1], (std::vector<uint8_t>{1, 3, 7, 5, 14, 0, 0, 0, 0, 0, 0, 0}));
}

// A command byte of 0 means that there is nothing to send, for a scene as well as for the
// modifiers. The modifiers share entry 16 of the command table, which the defaults leave at 0.
TEST_F(BlindsTest, ModifiersNeedCommandEntry16AndScenesTheirOwnCommand)
{
    CXEvent* somfy = Blinds(RE_BlindsControlSomfy, 85);
    Trigger(somfy, Record(Word(5, 1, 0, 29)));
    Trigger(somfy, Record(Word(5, 1, 9, 14))); // scene 9 has command 0
    EXPECT_TRUE(Blocks().empty());

    // Any scene keeps its own command; this only unlocks the codes 29 and 30 for the same entry
    // that has just ignored them.
    somfy->SetCommandByte(16, 1, false);
    Trigger(somfy, Record(Word(5, 1, 0, 29)));
    Trigger(somfy, Record(Word(5, 1, 0, 30)));
    const std::vector<std::vector<uint8_t>> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    // Both modifiers go out as command 4 and differ in the last two bytes: 0x0001 for code 29 and
    // 0xFFFF for code 30, which is -1 as a signed 16-bit number.
    EXPECT_EQ(blocks[0], (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0x00, 0x01}));
    EXPECT_EQ(blocks[1], (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0xFF, 0xFF}));
}

TEST_F(BlindsTest, RS485SendsItsPacketBehindProtocolAndLength)
{
    CXEvent* rs485 = Blinds(RE_BlindsControlRS485, 97);
    // Packet bytes are stored from the top byte down, as for the Ethernet output. The two words
    // hold 11 22 33 44 55 followed by zeros, so length 0 gives five bytes and the stored length 2
    // gives just 11 22.
    rs485->SetRecordWord(CXEventBase::kWord13, 0x11223344, false);
    rs485->SetRecordWord(CXEventBase::kWord14, 0x55000000, false);
    rs485->SetOptions(0x100, false); // length 0: up to the last non-zero byte
    Trigger(rs485, Record(Word(5, 1, 3, 14)));
    rs485->SetOptions(0x100 | (2u << 21), false);
    // Code 29 is a modifier, yet the packet is sent: unlike Somfy, this kind does not ask for a
    // command in entry 16.
    Trigger(rs485, Record(Word(5, 1, 3, 29)));
    // In local control (a router's shared state) nothing is sent.
    rs485->SetTransientByte(CXEventBase::kTrEngineState, 1, false);
    Trigger(rs485, Record(Word(5, 1, 3, 14)));
    const std::vector<std::vector<uint8_t>> blocks = Blocks();
    // Three triggers but two blocks, since the last call came in local control. In each block the
    // first byte is the protocol and the second the number of packet bytes that follow.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (std::vector<uint8_t>{2, 5, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(blocks[1], (std::vector<uint8_t>{2, 2, 0x11, 0x22}));
}

TEST_F(BlindsTest, AnEntryInLocalControlWaitsForConstantLightOnTheBlinds)
{
    struct Case {
        const char* name;
        uint32_t kind;
        uint8_t code;
        // Where the position stands in the data block: byte 10 for Somfy and byte 4 for QMotion.
        size_t positionByte;
        uint8_t scene4, scene6, scene7; // the positions of the defaults
    };
    const Case cases[] = {
        {"Somfy", RE_BlindsControlSomfy, 85, 10, 50, 25, 12},
        {"QMotion", RE_BlindsControlQMotion, 96, 4, 10, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.ClearSent();
        // A new entry for each kind, so it starts in automatic mode whatever state the previous
        // case ended in.
        CXEvent* blinds = Blinds(c.kind, c.code);
        // A local command on the blinds' own group enters local control and is sent.
        Trigger(blinds, Record(Word(9, 0, 4, 14)));
        // The automation's calls are remembered, not sent.
        Trigger(blinds, Record(Word(5, 1, 1, 14)));
        // Replaces the remembered scene 1. Only the latest call is kept, so the return to
        // automatic sends scene 6 and scene 1 never reaches the blinds.
        Trigger(blinds, Record(Word(5, 1, 6, 14)));
        // Constant light on the blinds: back to automatic, with the remembered scene 6.
        Trigger(blinds, Record(Word(9, 0, 0, 15)));
        Trigger(blinds, Record(Word(5, 1, 7, 14))); // automatic again
        const std::vector<std::vector<uint8_t>> blocks = Blocks();
        // Five triggers give three blocks: the local command, the remembered call, and the first
        // call after the return to automatic. For Somfy the positions are 50, 25 and 12.
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(blocks[0][c.positionByte], c.scene4);
        EXPECT_EQ(blocks[1][c.positionByte], c.scene6);
        EXPECT_EQ(blocks[2][c.positionByte], c.scene7);
    }
}

TEST_F(BlindsTest, AnotherRoutersBlindsAreNotDriven)
{
    CXEvent* somfy = Blinds(RE_BlindsControlSomfy, 85);
    // Names a different router, so this one leaves the blinds alone. The same entry and the same
    // call succeed further down once the address is changed, which leaves the address as the only
    // cause.
    somfy->SetTransmissionRouter(0x0AFE0101, false);
    Trigger(somfy, Record(Word(5, 1, 2, 14)));
    EXPECT_TRUE(Blocks().empty());
    somfy->SetTransmissionRouter(0xFFFFFFFF, false); // any router
    Trigger(somfy, Record(Word(5, 1, 2, 14)));
    EXPECT_EQ(Blocks().size(), 1u);
}

TEST_F(BlindsTest, ABlindsRedirectPassesOnAsTheLocalControlAllows)
{
    // This kind passes an action on instead of sending a data block. A call of the automation
    // moves to group 9 and keeps its block, scene and code; a call made on group 9 itself passes
    // unchanged.
    CXEvent* redirect = Entry(RE_BlindsControl571, Word(5, 1, 0, 105), Word(9, 0, 0, 105));
    Trigger(redirect, Record(Word(5, 1, 2, 14), 300)); // automatic: passed on
    Trigger(redirect, Record(Word(9, 0, 3, 29), 300)); // local: passed on, local control
    Trigger(redirect, Record(Word(5, 1, 4, 14), 300)); // remembered only
    Trigger(redirect, Record(Word(9, 0, 0, 15), 300)); // back to automatic with scene 4
    std::vector<uint32_t> scenes;
    for (const Sent& sent : QueuedActions()) {
        scenes.push_back(sent.record.GetScene());
        // The entry has no permission for further routing, so the record it sends cannot trigger
        // other entries.
        EXPECT_FALSE(sent.record.IsRoutable());
        EXPECT_EQ(sent.message.parameter, sent.record.GetScene() & 0xFF);
    }
    // Four triggers give three actions. The last is the remembered call Word(5, 1, 4, 14), sent to
    // group 9 with its own block 1, although the constant-light call that released it named block
    // 0.
    EXPECT_EQ(scenes, (std::vector<uint32_t>{Word(9, 1, 2, 14), Word(9, 0, 3, 29), Word(9, 1, 4, 14)}));
}

// ---- Messages to an entry ------------------------------------------------------------------------------

void SendToEntry(CXEvent* entry, uint16_t command, uint16_t parameter)
{
    SysXMsgBuffer buffer{};
    // The message starts as the entry's own address. ChangeTree must accept that before an
    // operation can be added.
    entry->BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(command, parameter));
    entry->MessageIn(msg, nullptr);
}

TEST_F(RoutingProcessTest, TestModeAndTheBrowseFileEnableComeFromTheirMessages)
{
    CXEvent* entry = Entry(RE_SceneEnable, Word(5, 1, 2, 10), Word(9, 0, 0, 10), 0x100);
    SendToEntry(entry, SysXSetTestMode, 1);
    EXPECT_TRUE(entry->IsTestMode());
    SendToEntry(entry, SysXSetTestMode, 0);
    EXPECT_FALSE(entry->IsTestMode());

    // A browse file applies the enabled bit of the options (8) to the entry.
    entry->SetOptions(0, false);
    SendToEntry(entry, SysXUIBrowseFile, 0);
    EXPECT_NE(entry->GetNodeStatus() & CXEventBase::kStatusDisabled, 0u);
    entry->SetOptions(CXEventBase::kOptEnabled, false);
    SendToEntry(entry, SysXUIBrowseFile, 0);
    EXPECT_EQ(entry->GetNodeStatus() & CXEventBase::kStatusDisabled, 0u);
    // The node's own handling refuses a browse file without fields, as it should.
    EXPECT_EQ(LinesContaining("Assert in file").size(), standin::AssertsIn("XNode.cpp"));
    // Drops the asserts just accounted for, which would otherwise be turned into failures by
    // TearDown. The check before it has shown that all of them come from the node's own code.
    CaptureLog();
}

TEST_F(RoutingProcessTest, AnEnableMessageReachingAnEntryIsReportedAndApplied)
{
    CXEvent* entry = Entry(RE_SceneEnable, Word(5, 1, 2, 10), Word(9, 0, 0, 10), 0x100);
    // Parameter 0 disables. The command still takes effect although the engine reports its arrival
    // with an assert, so both the status and the one report are checked.
    SendToEntry(entry, SysXEnable, 0);
    EXPECT_NE(entry->GetNodeStatus() & CXEventBase::kStatusDisabled, 0u);
    EXPECT_EQ(standin::AssertsIn("XEventBase"), 1u);
    CaptureLog(); // the report was expected
}

TEST_F(RoutingProcessTest, AnEngineStateChangeIsToldToTheObservers)
{
    standin::NodeEventRecorder recorder;
    CXEvent* entry = Entry(RE_SceneLink, Word(5, 1, 4, 6), Word(9, 2, 3, 6));
    // The container's thread lends its lock to the entries' subjects; none runs here.
    static CExLock subjectLock("RoutingProcessTest subject");
    entry->GetSubject()->SetLock(&subjectLock);
    entry->AttachObserver(&recorder);
    Trigger(entry, Record(Word(5, 1, 4, 14)));
    // The recorder is a local object and is taken off the entry before it goes out of scope, so
    // the entry is not left with an observer that no longer exists.
    entry->DetachObserver(&recorder);
    EXPECT_EQ(recorder.Count(ONT_UpdateNodeTransient), 1u);
    // The pending link holds the finished word: block and scene from the action, code 14 from the
    // call. Storing it is the state change the observer was told about once.
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrPendingLink), Word(9, 2, 3, 14));
}

// ---- Emergency tests -----------------------------------------------------------------------------------

class EmergencyTest : public RoutingProcessTest {
protected:
    // Noon UTC of a Sunday and of the Monday after it.
    static constexpr int64_t kSundayNoon = 1'700'395'200; // 2023-11-19 12:00 UTC
    static constexpr int64_t kMondayNoon = kSundayNoon + 86400;

    // Day 0 of Unix time was a Thursday, so adding 4 to the day number makes Sundays divisible by
    // 7. For kSundayNoon the day is 19680, and 19684 is 7 times 2812; the day after leaves 1.
    static bool LocalDayIsSunday() { return (MyTimeNow(false, true) / 86400 + 4) % 7 == 0; }
};

TEST_F(EmergencyTest, TheOutOfBandDurationTestRunsOnSundaysOnly)
{
    // Action code 71 is the function test and 72 the duration test. Bit 20 of the options selects
    // the out-of-band form; the last test shows that without it a different command is sent.
    CXEvent* function = Entry(RE_FixedLight, Word(5, 1, 2, 14), Word(0, 0, 0, 71), 0x100 | (1u << 20));
    CXEvent* duration = Entry(RE_FixedLight, Word(6, 1, 2, 14), Word(0, 0, 0, 72), 0x100 | (1u << 20));

    clock.SetWallClock({kMondayNoon, 0});
    // Checks the premise in local time, which is what matters for the day. If it does not hold,
    // the test stops here instead of blaming the engine.
    ASSERT_FALSE(LocalDayIsSunday());
    Trigger(function, Record(Word(5, 1, 2, 14)));
    Trigger(duration, Record(Word(6, 1, 2, 14)));
    EXPECT_EQ(QueuedWithCommand(SysXStartEmergencyOOBFT).size(), 1u);
    // On Monday the duration test is skipped, while the function test, triggered in the same way,
    // goes out. On Sunday both are sent from the same two entries.
    EXPECT_TRUE(QueuedWithCommand(SysXStartEmergencyOOBDT).empty());

    bed.ClearSent();
    clock.SetWallClock({kSundayNoon, 0});
    ASSERT_TRUE(LocalDayIsSunday());
    Trigger(function, Record(Word(5, 1, 2, 14)));
    Trigger(duration, Record(Word(6, 1, 2, 14)));
    EXPECT_EQ(QueuedWithCommand(SysXStartEmergencyOOBFT).size(), 1u);
    EXPECT_EQ(QueuedWithCommand(SysXStartEmergencyOOBDT).size(), 1u);
}

TEST_F(EmergencyTest, UnderTheTestOptionTheTestComesRoundAgainNextMinute)
{
    CXEvent* duration = Entry(RE_FixedLight, Word(6, 1, 2, 14), Word(0, 0, 0, 72), 0x100);
    // The preferences are global to the process. They are put back right after the trigger and
    // before any check, so the option applies to this one call only.
    const uint32_t saved = GetSystemOptions().GetMorePreferences();
    GetSystemOptions().SetMorePreferences(saved | (1u << 11));
    clock.SetWallClock({kMondayNoon, 0});
    // The handler sees the same time, because the wall clock has been set by hand and stands still
    // between the two readings.
    const uint32_t local = MyTimeNow(false, true);
    Trigger(duration, Record(Word(6, 1, 2, 14)));
    GetSystemOptions().SetMorePreferences(saved);
    // The start of the next full minute in seconds of the local day. At 12:00 local time that is
    // (43200 / 60 + 1) * 60 = 43260, one minute past noon.
    EXPECT_EQ(duration->GetTimeWord(), ((local % 86400) / 60 + 1) * 60);
    // Without bit 20 the test runs on any day, as the scheduled test command.
    EXPECT_TRUE(QueuedWithCommand(SysXStartEmergencyOOBDT).empty());
    // One message did go out, on a Monday, and the check above shows that it is not the
    // out-of-band command.
    EXPECT_EQ(bed.QueuedDecoded().size(), 1u);
}


} // namespace
