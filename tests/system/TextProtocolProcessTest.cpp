// The processing of BrenikNet requests: group commands become action
// records, device commands system messages, settings change the local router,
// queries are answered from a small design, requests for other routers are
// relayed, and the safe-form settings refuse what clients may not do. The
// server's sockets are not there: a recording root takes the messages sent
// into the tree, the relays and the finished replies.
#include "system/BrenikNet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/WfmAction.h"
#include "model/records/BrenikNetTables.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/ScheduleLocation.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using Words = std::vector<uint32_t>;

// Takes a copy because the message is only borrowed for the length of the call, while the tests
// look at it after processing has returned.
Words CopyWords(const CXMsg& msg)
{
    const SysXMsg* words = msg.GetWords();
    // The length is in bytes, so it is rounded up to whole words: 20 bytes give 5 words, and 21
    // would give 6.
    return Words(words, words + (msg.GetLength() + 3) / 4);
}

// A root that keeps what the processing hands on instead of sending it.
class RecordingBrenikNet : public CBrenikNet {
public:
    using CBrenikNet::CBrenikNet;

    // Holds the record by value. After a relay the processing puts the client's type back into its
    // own message, so a reference would show the restored type and not the one that was relayed.
    struct Relay {
        BrenikNetMsg record;
        AVForwardMode mode;
    };
    // Keeps only what the tests compare: how the replies are to be gathered, and the error word
    // given as the default reply.
    struct Buffered {
        AVReplyMode mode;
        uint32_t defaultReply;
    };

    // Notes the call and then runs the base version, so the buffering itself really happens. The
    // relay override below differs: it replaces the base and opens no socket.
    BrenikNetMsg* AVBufferMsg(BrenikNetMsg& msg, AVReplyMode mode, const char* text, size_t textLength,
                              uint32_t defaultReply) override
    {
        buffered.push_back({mode, defaultReply});
        return CBrenikNet::AVBufferMsg(msg, mode, text, textLength, defaultReply);
    }
    // Stands in for the network. Whatever forwardResult holds is returned as the outcome of the
    // relay, so a test can play a missing router without having one.
    uint32_t AVForwardMsg(CUDPSocket* /*socket*/, CMulticastSocket* /*multicast*/, BrenikNetMsg& msg,
                          AVForwardMode mode, const char* /*text*/, size_t /*textLength*/) override
    {
        relays.push_back({msg, mode});
        return forwardResult;
    }
    // Messages stop here and are not passed to the base class, so the nodes of the design do not
    // act on them. The tests judge the words alone.
    void MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/) override { sent.push_back(CopyWords(msg)); }
    // Reports success without delivering. Kept apart from the sent list because a group direct
    // level uses both paths, and the test has to tell them apart.
    bool SendInternal(CXMsg& msg) override
    {
        internal.push_back(CopyWords(msg));
        return true;
    }

    std::vector<std::string> replies;
    std::vector<std::string> collected;
    std::vector<Words> sent;
    std::vector<Words> internal;
    std::vector<Relay> relays;
    std::vector<Buffered> buffered;
    // Zero means the relay worked. The value stays until a test changes it, so a later request in
    // the same test meets the same outcome.
    uint32_t forwardResult = 0;

protected:
    void AVTransmitReply(bool /*queue*/, const std::string& message) override { replies.push_back(message); }
    void AVCollectReply(bool /*error*/, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                        const char* /*text*/, size_t /*textLength*/) override
    {
        std::string value;
        // The data comes with a length and may be null, in which case the entry ends at the colon,
        // as in "108:".
        if (data != nullptr)
            value.assign(reinterpret_cast<const char*>(data), dataLength);
        collected.push_back(std::to_string(msg.GetCommand()) + ":" + value);
    }
};

// The action record of a SysXAction message.
WfmAction ActionOf(const Words& words)
{
    // ChangeTree wants writable words, and the caller's recorded message must stay as it was, so
    // it works on a local copy. The checks are EXPECT and not ASSERT because a fatal assertion can
    // only be used in a function that returns void.
    Words copy = words;
    CXMsg msg;
    EXPECT_TRUE(msg.ChangeTree(copy.data(), true));
    EXPECT_EQ(msg.GetCommand(), SysXAction);
    EXPECT_GE(msg.GetPayloadSize(), WfmAction::kSize);
    return WfmAction::FromBytes(msg.GetPayload());
}

// Builds a fresh root and design for each test, because requests change the router record, the
// location and the recorded lists. The user profile and the application state are shared by the
// whole process and are put back in TearDown.
class TextProtocolProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first so that log lines written during set-up are captured too; TearDown searches
        // them for asserts.
        CaptureLog();
        // The products have to be loaded before the root is made, since its constructor is given
        // the product information looked up for the root's subfamily.
        sampledesign::LoadBuiltInProducts(data.path);
        CXGroups::InstallServices();
        root = std::make_unique<RecordingBrenikNet>(
            CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root), CWorkgroup(), 0);
        root->SetName(sampledesign::kWorkgroupName, false);
        local = root->RecreateDesignRoot(IPv4(NetU32(sampledesign::kDesignAddress)), SF_Domain_Tessary);
        ASSERT_NE(local, nullptr);
        // Internal requests are compared with this ID: one that carries it in word 1 is answered,
        // while the workgroup queries ignore one without it.
        local->ChangeDiscoMsg([](CDiscoMsg& record) { return record.SetWorkgroupID(kWorkgroupId); }, false);
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::Shape{2, 1, 1, 2, true}));
        // Group commands from clients are dropped while the design is not live, so nearly every
        // test here depends on this flag.
        root->SetFlag(CXNode::Live, true);
        // Drops anything recorded while the design was built, so that the counts in the tests
        // cover only their own requests.
        root->sent.clear();
        root->internal.clear();
        savedUserMode = GetApplicationState().GetUserMode();
    }
    void TearDown() override
    {
        // None of the requests here is one the processing may not meet.
        EXPECT_TRUE(LinesContaining("Assert in file BrenikNet line").empty());
        EXPECT_TRUE(LinesContaining("Assert in file BrenikNet_process").empty());
        // Both refusal settings go back to 0 even when a test stopped at a fatal assertion,
        // because TearDown still runs then. Otherwise later tests would have their settings
        // refused.
        GetUserProfile().SetUInt(CBrenikNet::kRefuseSettingsKey, 0, false);
        GetUserProfile().SetUInt(CBrenikNet::kRefuseDaliKey, 0, false);
        GetApplicationState().SetUserMode(savedUserMode);
        // The nodes go before the products they were created from.
        root.reset();
        sampledesign::UnloadProducts();
    }

    // Parses the text as the server does and processes it.
    uint32_t Process(const std::string& text)
    {
        size_t consumed = 0;
        // Starts from an empty record so that the reply flag or fields of the previous request
        // cannot leak into this one. The record is a member because the tests read it after the
        // call.
        msg = BrenikNetMsg();
        const uint32_t parsed = BrenikNetMsg::Parse(text.c_str(), text.size(), msg, consumed,
                                                    htonl(sampledesign::kDesignAddress));
        EXPECT_EQ(parsed, 0u) << text;
        // Keeps only the part the parser consumed. The text replies repeat it: ">C:191#" comes
        // back as "?C:191=2#".
        request = text.substr(0, consumed);
        return root->AVProcessMessage(msg, request.c_str(), request.size());
    }

    static constexpr uint32_t kWorkgroupId = 4711;
    TempFolder data{"tessary-breniknet-data"};
    std::unique_ptr<RecordingBrenikNet> root;
    CXDomain* local = nullptr;
    BrenikNetMsg msg;
    std::string request;
    uint32_t savedUserMode = 0;
};

// ---- Group commands -----------------------------------------------------------------------------------

TEST_F(TextProtocolProcessTest, GroupCommandsBecomeRoutableActionRecords)
{
    // Blocks and scenes count from 1 in the text and from 0 in the scene word, so G:5,B:8,S:16
    // becomes 5, 7 and 15, followed by the action in the low byte. A request without F mostly gets
    // a fade of 70, but commands 19 and 23 carry 0, and an oversized fade is cut to the maximum. A
    // direct proportion is stored as (P + 100) * 256, so 50 gives 38400 and 200 is first cut to
    // 100, giving 51200. A modified proportion is P * 256 as a signed value: -50 gives 0xCE00.
    const struct {
        const char* text;
        uint32_t scene; // the scene word: group, block, scene, action
        uint16_t value;
        uint32_t fade;
    } cases[] = {
        {">V:2,C:11,G:5,B:8,S:16#", 5u << 16 | 7u << 12 | 15u << 8 | 14, 0, 70},
        {">V:2,C:11,G:5,B:8,S:16,K:1#", 5u << 16 | 7u << 12 | 15u << 8 | 15, 0, 70},
        {">C:11,G:5,F:99999999#", 5u << 16 | 14, 0, CBrenikNet::kMaxFadeTime},
        {">C:15,G:5,P:50#", 5u << 16 | 28, 38400, 70},
        {">C:15,G:5,P:200#", 5u << 16 | 28, 51200, 70},
        {">C:17,G:5,P:-50#", 5u << 16 | 20, 0xCE00, 70},
        {">C:17,G:5,P:-300#", 5u << 16 | 20, static_cast<uint16_t>(-25600), 70},
        {">C:19,G:5#", 5u << 16 | 71, 0, 0},
        {">C:23,G:5#", 5u << 16 | 73, 0, 0},
        {">C:26,G:5,EN:1#", 5u << 16 | 106, 0, 70},
        {">C:27,G:5#", 5u << 16 | 109, 0, 70},
        {">C:29,G:5,B:3,EN:1#", 5u << 16 | 2u << 12 | 112, 0, 70},
    };
    for (const auto& c : cases) {
        root->sent.clear();
        EXPECT_EQ(Process(c.text), 0u) << c.text;
        // Fatal, because the next line reads the first element and an empty list would crash the
        // test run.
        ASSERT_EQ(root->sent.size(), 1u) << c.text;
        const WfmAction action = ActionOf(root->sent[0]);
        // A modify-proportion action takes the scene its block last recalled on the way.
        const uint32_t mask = (c.scene & 0xFF) == 20 ? 0xFFFF00FFu : 0xFFFFFFFFu;
        EXPECT_EQ(action.GetScene() & mask, c.scene) << c.text;
        EXPECT_EQ(action.GetValue(), c.value) << c.text;
        EXPECT_TRUE(action.IsRoutable()) << c.text;
        EXPECT_EQ(action.GetFadeTime(), c.fade) << c.text;
    }
}

TEST_F(TextProtocolProcessTest, GroupCommandRangeErrorsSendNothing)
{
    // The limits sit next to accepted values in the test above: block 8 and scene 16 pass there, 9
    // and 17 fail here. Zero fails for block and group, and group 65535 is refused as well.
    const struct {
        const char* text;
        uint32_t error;
    } cases[] = {
        {">V:2,C:11,G:5,B:9,S:1#", AVE_InvalidBlock},   {">V:2,C:11,G:5,B:8,S:17#", AVE_InvalidScene},
        {">C:11,G:5,B:0#", AVE_InvalidBlock},          {">C:201,G:5,B:9#", AVE_InvalidBlock},
        {">C:203,G:5,S:17#", AVE_InvalidScene},        {">C:29,G:5,B:10#", AVE_InvalidBlock},
        {">C:11,G:0#", AVE_InvalidGroup},              {">C:11,G:65535#", AVE_InvalidGroup},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Process(c.text), c.error) << c.text;
    }
    // The lists are not cleared between the cases, so one check at the end covers them all.
    EXPECT_TRUE(root->sent.empty());
    EXPECT_TRUE(root->internal.empty());
}

TEST_F(TextProtocolProcessTest, GroupDirectLevelGoesIntoTheTreeAndOnAsAnAction)
{
    // A level is stored as percent * 512, so 50 gives 25600. Values are held between 0 and 100,
    // which turns 100.5 into 51200 and -4 into 0. The levels 253 and 254 are kept out of that
    // clamp and map to 51201 and 51202, just above full level. A request without L is treated like
    // 254.
    const struct {
        const char* text;
        uint16_t level;
    } cases[] = {{">C:13,G:3,L:50#", 25600}, {">C:13,G:3,L:100.5#", 51200}, {">C:13,G:3,L:-4#", 0},
                 {">C:13,G:3,L:253#", 51201}, {">C:13,G:3,L:254#", 51202}, {">C:13,G:3#", 51202}};
    for (const auto& c : cases) {
        root->sent.clear();
        root->internal.clear();
        EXPECT_EQ(Process(c.text), 0u) << c.text;
        ASSERT_EQ(root->internal.size(), 1u) << c.text;
        // The recorded words are counted in bytes again, so 48 means 12 words.
        EXPECT_EQ(root->internal[0].size() * 4, 48u) << c.text;
        const WfmAction internal = ActionOf(root->internal[0]);
        // The two messages differ in the action: 36 for the one handed to the tree, 37 for the one
        // sent on. Both carry the same level.
        EXPECT_EQ(internal.GetScene(), 3u << 16 | 36) << c.text;
        // Compares the whole value word, so the routable bit is checked together with the level.
        EXPECT_EQ(internal.GetValueWord(), WfmAction::kRoutableBit | c.level) << c.text;
        ASSERT_EQ(root->sent.size(), 1u) << c.text;
        const WfmAction routed = ActionOf(root->sent[0]);
        EXPECT_EQ(routed.GetScene(), 3u << 16 | 37) << c.text;
        EXPECT_EQ(routed.GetValue(), c.level) << c.text;
    }
    Process(">C:13,G:3,L:100.5#");
    EXPECT_EQ(msg.GetLevelPercent(), 100.0f) << "the record's level is clamped too";
}

TEST_F(TextProtocolProcessTest, GroupStoreCommandsCarryTheirOwnSystemMessage)
{
    ASSERT_EQ(Process(">C:201,G:7,B:2,S:3,L:50,O:1,H:1#"), 0u);
    ASSERT_EQ(root->sent.size(), 1u);
    Words words = root->sent[0];
    CXMsg store;
    ASSERT_TRUE(store.ChangeTree(words.data(), true));
    EXPECT_TRUE(store.IsGroupMessage());
    EXPECT_EQ(store.GetGroup(), 7u);
    EXPECT_EQ(store.GetCommand(), SysXStoreScene);
    // O:1 sets the top bit and H:1 the one below it. The low part is (block - 1) * 16 + (scene -
    // 1), so B:2,S:3 gives 18. The level travels as operation data: 50 * 512 = 25600.
    EXPECT_EQ(store.GetParameter(), 0x8000u | 0x4000u | (1u * 16 + 2));
    EXPECT_EQ(store.GetOperationDataOrZero(), 25600u);

    root->sent.clear();
    ASSERT_EQ(Process(">C:205,G:7#"), 0u);
    ASSERT_EQ(root->sent.size(), 1u);
    words = root->sent[0];
    ASSERT_TRUE(store.ChangeTree(words.data(), true));
    EXPECT_EQ(store.GetCommand(), SysXClearEmergencyLampTime);
    EXPECT_EQ(store.GetParameter(), 0u);
    // The same message object was used for the store command before, so this also shows that
    // nothing of its operation data is left.
    EXPECT_FALSE(store.HasOperationData());
}

TEST_F(TextProtocolProcessTest, AnOfflineDesignTakesNoGroupCommandsFromClientsWhoeverIsLoggedOn)
{
    root->SetFlag(CXNode::Live, false);
    // Both user modes must give the same result: the command is dropped, yet the client is told 0
    // and not an error.
    for (const uint32_t mode : {0x1000000u, 0x10000000u}) {
        GetApplicationState().SetUserMode(mode);
        EXPECT_EQ(Process(">C:11,G:5#"), 0u);
        EXPECT_EQ(Process(">C:13,G:5,L:20#"), 0u);
    }
    EXPECT_TRUE(root->sent.empty());
    EXPECT_TRUE(root->internal.empty());
}

// ---- Device commands ----------------------------------------------------------------------------------

TEST_F(TextProtocolProcessTest, DeviceAddressesAreCheckedPerSubnet)
{
    // The highest device number depends on the subnet: 252 passes and 253 fails on subnet 3, 64
    // passes on subnet 2, 65 fails on subnet 1, and 512 passes on subnet 4. Subnet 5 does not
    // exist. An address that stops early is reported by the first part it lacks, the subnet before
    // the device.
    const struct {
        const char* text;
        uint32_t error;
    } cases[] = {
        {">V:3,C:20,@192.0.2.10.3.253#", AVE_InvalidDevice}, {">V:3,C:20,@192.0.2.10.3.252#", AVE_Success},
        {">V:3,C:20,@192.0.2.10.1.65#", AVE_InvalidDevice},  {">V:3,C:20,@192.0.2.10.2.64#", AVE_Success},
        {">V:3,C:20,@192.0.2.10.4.512#", AVE_Success},       {">V:3,C:20,@192.0.2.10.5.1#", AVE_InvalidSubnet},
        {">V:3,C:20,@192.0.2.10#", AVE_InvalidSubnet},       {">V:3,C:20,@192.0.2.10.1#", AVE_InvalidDevice},
    };
    for (const auto& c : cases) {
        root->sent.clear();
        EXPECT_EQ(Process(c.text), c.error) << c.text;
        EXPECT_EQ(root->sent.size(), c.error == 0 ? 1u : 0u) << c.text;
    }
}

TEST_F(TextProtocolProcessTest, DeviceCommandsBecomeAddressedSystemMessages)
{
    // Scene commands put (block - 1) * 16 + (scene - 1) into the parameter, so B:2,S:5 gives 20,
    // and their fade into the operation data. Level and proportion commands put the value into the
    // parameter instead. Length and data flag are checked separately because command 250 is 24
    // bytes long although it reports no operation data, while 204 has 20 bytes.
    const struct {
        const char* text;
        uint16_t command;
        uint16_t parameter;
        bool withData;
        uint32_t data;
        uint16_t length;
    } cases[] = {
        {">V:3,C:12,@192.0.2.10.1.3,B:2,S:5,F:10#", SysXCallSceneLastTP, 1 * 16 + 4, true, 10, 24},
        {">V:3,C:14,@192.0.2.10.1.3,L:50#", SysXDirectLevelLastTP, 25600, true, 70, 24},
        {">V:3,C:16,@192.0.2.10.1.3,P:50#", SysXDirectProportion, 38400, true, 70, 24},
        {">V:3,C:18,@192.0.2.10.1.3,P:-50#", SysXModifyProportion, 0xCE00, true, 70, 24},
        {">V:3,C:204,@192.0.2.10.1.3,B:1,S:2,O:1#", SysXStoreSceneCurrentLevel, 0x8000 | 1, false, 0, 20},
        {">V:3,C:250,@192.0.2.10.1.3#", SysXClearLampBurnHours, 0, false, 0, 24},
    };
    for (const auto& c : cases) {
        root->sent.clear();
        ASSERT_EQ(Process(c.text), 0u) << c.text;
        ASSERT_EQ(root->sent.size(), 1u) << c.text;
        Words words = root->sent[0];
        // The low 24 bits hold the last three parts of the router address: 0.2.10 is 0x00020A.
        EXPECT_EQ(words[1], 0x80000000u | 0x00020Au) << c.text;
        EXPECT_EQ(words[2], 0x80000000u) << c.text;
        // Device 3 of the text is 2 in the message, counted from 0. Subnet 1 likewise leaves the
        // low bits of the word before it at 0.
        EXPECT_EQ(words[3], 2u) << c.text;
        CXMsg out;
        ASSERT_TRUE(out.ChangeTree(words.data(), true)) << c.text;
        EXPECT_EQ(out.GetCommand(), c.command) << c.text;
        EXPECT_EQ(out.GetParameter(), c.parameter) << c.text;
        EXPECT_EQ(out.HasOperationData(), c.withData) << c.text;
        EXPECT_EQ(out.GetOperationDataOrZero(), c.data) << c.text;
        EXPECT_EQ(out.GetLength(), c.length) << c.text;
        EXPECT_FALSE(msg.IsReplyRequired()) << c.text;
    }
}

TEST_F(TextProtocolProcessTest, DeviceStoreSceneRefusesAColourButCarriesIgnoreColour)
{
    // A colour given as coordinates or through M is turned down before anything is sent, so the
    // sent list must still be empty after both requests.
    EXPECT_EQ(Process(">V:3,C:202,@192.0.2.10.1.3,C:202,CX:0.3,CY:0.3#"), AVE_InvalidColour);
    EXPECT_EQ(Process(">V:3,C:202,@192.0.2.10.1.3,M:300#"), AVE_InvalidColour);
    EXPECT_TRUE(root->sent.empty());

    ASSERT_EQ(Process(">V:3,C:202,@192.0.2.10.1.3,IC:1,L:20#"), 0u);
    ASSERT_EQ(root->sent.size(), 1u);
    Words words = root->sent[0];
    CXMsg out;
    ASSERT_TRUE(out.ChangeTree(words.data(), true));
    EXPECT_EQ(out.GetCommand(), SysXStoreScene);
    EXPECT_EQ(out.GetOperationDataOrZero(), 20u * 512);
    // The ignore-colour mark takes a full colour payload of 8 bytes, and its first byte tells the
    // kind.
    ASSERT_EQ(out.GetPayloadSize(), 8u);
    EXPECT_EQ(out.GetPayload()[0], kColourIgnore);
}

TEST_F(TextProtocolProcessTest, DeviceDirectLevelCarriesAColourButNotTheIgnoreColour)
{
    // A colour adds 8 bytes of payload whose first byte names the kind, coordinates or
    // temperature. Without a colour there is no payload at all, so the kind is compared only when
    // one is expected.
    const struct {
        const char* text;
        uint16_t payload;
        uint8_t kind;
    } cases[] = {{">V:3,C:14,@192.0.2.10.1.3,L:50,CX:0.3,CY:0.3#", 8, kColourXY},
                 {">V:3,C:14,@192.0.2.10.1.3,L:50,K:2700#", 8, kColourTemperature},
                 {">V:3,C:14,@192.0.2.10.1.3,L:50#", 0, 0}};
    for (const auto& c : cases) {
        root->sent.clear();
        ASSERT_EQ(Process(c.text), 0u) << c.text;
        ASSERT_EQ(root->sent.size(), 1u) << c.text;
        Words words = root->sent[0];
        CXMsg out;
        ASSERT_TRUE(out.ChangeTree(words.data(), true)) << c.text;
        ASSERT_EQ(out.GetPayloadSize(), c.payload) << c.text;
        if (c.payload != 0) {
            EXPECT_EQ(out.GetPayload()[0], c.kind) << c.text;
        }
    }
}

TEST_F(TextProtocolProcessTest, DeviceCommandsAreRelayedToTheAddressedRouter)
{
    ASSERT_EQ(Process(">V:3,C:20,@192.0.2.10.1.3,A:1#"), 0u);
    ASSERT_EQ(root->buffered.size(), 1u);
    EXPECT_EQ(root->buffered[0].mode, AVR_Immediate);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Target);
    EXPECT_EQ(root->relays[0].record.GetType(), AVRawInternalCommandOrQuery);
    EXPECT_EQ(root->relays[0].record.GetWord(8) >> 24, 0u) << "the client's type is kept for the reply";
    EXPECT_FALSE(msg.IsReplyRequired()) << "the relayed router answers";

    // Taken before the failing request to show that a relayed request uses up one sequence number
    // even when the relay fails. The cast lets the comparison hold when the 16-bit counter wraps
    // from 65535 to 0.
    const uint16_t sequence = CBrenikNet::GetAVSequence();
    root->forwardResult = AVE_RouterDoesNotExist;
    EXPECT_EQ(Process(">V:3,C:20,@192.0.2.10.1.3#"), AVE_RouterDoesNotExist);
    EXPECT_TRUE(msg.IsReplyRequired());
    EXPECT_EQ(root->GetAVLastForwardResult(), AVE_RouterDoesNotExist);
    EXPECT_EQ(CBrenikNet::GetAVSequence(), static_cast<uint16_t>(sequence + 1));

    root->relays.clear();
    // A leading "<" marks a request that another router has already relayed. Passing it on again
    // could send it round in circles. The failing forward result is still set, so a return of 0
    // also shows that no relay was tried.
    ASSERT_EQ(Process("<V:3,C:20,@192.0.2.10.1.3,Q:9#"), 0u);
    EXPECT_TRUE(root->relays.empty()) << "a relayed request goes no further";
    EXPECT_TRUE(root->replies.empty());
}

// ---- Queries ------------------------------------------------------------------------------------------

TEST_F(TextProtocolProcessTest, AddressedQueriesAreAnsweredByTheAddressedNode)
{
    ASSERT_EQ(Process(">V:3,C:104,@192.0.2.10.1.1#"), 0u);
    ASSERT_EQ(root->replies.size(), 1u);
    const std::string& reply = root->replies[0];
    EXPECT_EQ(reply.rfind("?V:3,C:104,@192.0.2.10.1.1=", 0), 0u) << reply;
    EXPECT_EQ(reply.back(), '#') << reply;
    // The reply swaps "#" for "=" and adds its own "#", which makes it one character longer than
    // the request even with an empty value. Being longer than that proves that a value is there.
    EXPECT_GT(reply.size(), request.size() + 1) << reply;
}

// An unanswered query gets an error reply with the word the nodes left in the
// reply buffer: 0 when no node took the query at all.
TEST_F(TextProtocolProcessTest, AnUnansweredQueryCarriesTheNodesErrorWord)
{
    struct Case {
        const char* request;
        uint32_t result;
    };
    // The order matters. The first and last requests are the same, and the one between them leaves
    // an error word, so a stale word would show up as a wrong result in the third case.
    const Case cases[] = {
        {">V:3,C:104,@192.0.2.99.1.1#", AVE_Success},            // no such router
        {">V:3,C:104,@192.0.2.10.1.60#", AVE_DeviceDoesNotExist}, // the line has no device 60
        {">V:3,C:104,@192.0.2.99.1.1#", AVE_Success},            // the word of the last query is not kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Process(c.request), c.result) << c.request;
        // A result of 0 does not mean the query was answered: the reply flag has to be set in the
        // first and third case too.
        EXPECT_TRUE(msg.IsReplyRequired()) << c.request;
        EXPECT_EQ(root->GetAVLastForwardResult(), c.result) << c.request;
    }
    EXPECT_TRUE(root->replies.empty()) << "the server sends the error reply, the processing nothing";
}

TEST_F(TextProtocolProcessTest, GroupQueriesAnswerFromTheLocalGroups)
{
    EXPECT_EQ(Process(">C:103,G:1,B:9#"), AVE_InvalidBlock);
    EXPECT_TRUE(root->replies.empty());

    // The design has groups 1 and 2 only. For group 77 these two queries still give a value, 256
    // and 0, where command 105 reports that the group does not exist.
    ASSERT_EQ(Process(">C:109,G:77#"), 0u);
    ASSERT_EQ(Process(">C:103,G:77,B:2#"), 0u);
    ASSERT_EQ(Process(">C:107#"), 0u);
    const std::vector<std::string> expected{">C:109,G:77=256#", ">C:103,G:77,B:2=0#", ">C:107=Sample#"};
    ASSERT_EQ(root->replies.size(), expected.size());
    // Skips the first character, because the expected texts are written with the ">" of the
    // request while replies start with "?".
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(root->replies[i].substr(1), expected[i].substr(1)) << i;
}

TEST_F(TextProtocolProcessTest, AGroupThatIsNotHereIsAskedOfTheOtherRouters)
{
    // With no other router to ask, the client gets the group error and not the result of the
    // relay.
    root->forwardResult = AVE_OnlyRouter;
    EXPECT_EQ(Process(">C:105,G:77#"), AVE_GroupDoesNotExist);
    EXPECT_TRUE(msg.IsReplyRequired());
    ASSERT_EQ(root->buffered.size(), 1u);
    EXPECT_EQ(root->buffered[0].defaultReply, AVE_GroupDoesNotExist);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Broadcast);

    // Once the relay works, the answer is left to the other routers, so this one returns 0 and
    // asks for no reply of its own.
    root->forwardResult = 0;
    EXPECT_EQ(Process(">C:105,G:77#"), 0u);
    EXPECT_FALSE(msg.IsReplyRequired());
    EXPECT_EQ(Process("<C:105,G:77,Q:3#"), 0u);
    EXPECT_FALSE(msg.IsReplyRequired()) << "a router without the group stays silent";
    // Two client requests were relayed; the third arrived with "<" and added none.
    EXPECT_EQ(root->relays.size(), 2u);
}

TEST_F(TextProtocolProcessTest, WorkgroupMembershipIsCollectedFromEveryRouter)
{
    ASSERT_EQ(Process(">C:108#"), 0u);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Broadcast);
    EXPECT_EQ(root->relays[0].record.GetWord(1), kWorkgroupId);
    EXPECT_EQ(root->collected, std::vector<std::string>{"108:@192.0.2.1"}) << "the own answer joins the others'";
    EXPECT_TRUE(root->replies.empty());

    // The text form carries no workgroup ID, so word 1 does not match this router's ID. The
    // request is ignored, not answered with an error, because the asking router expects nothing
    // from a foreign workgroup.
    EXPECT_EQ(Process("<C:108,Q:4#"), AVE_Ignore) << "another workgroup's request";
}

TEST_F(TextProtocolProcessTest, SceneNamesComeFromTheRoutingEntriesAndFromEveryRouter)
{
    ASSERT_EQ(Process(">C:166#"), 0u);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Broadcast);
    EXPECT_EQ(root->relays[0].record.GetWord(1), kWorkgroupId);
    ASSERT_EQ(root->buffered.size(), 1u);
    EXPECT_EQ(root->buffered[0].mode, AVR_Collect);
    // The one fixed-light entry of the design calls scene 1 of block 1 of the corridor.
    EXPECT_EQ(root->collected, std::vector<std::string>{"166:@2.1.1:Sample corridor fixed light"})
        << "the own answer joins the others'";

    EXPECT_EQ(Process("<C:166,Q:4#"), AVE_Ignore) << "another workgroup's request";
}

TEST_F(TextProtocolProcessTest, AnInternalRequestOfTheOwnWorkgroupIsAnsweredDirectly)
{
    BrenikNetMsg raw;
    raw.SetCommand(108);
    raw.SetType(AVRawInternalCommandOrQuery);
    // The matching ID in word 1 is what separates this request from the ignored "<C:108,Q:4#". The
    // ID cannot be written in that text, so the record is filled by hand.
    raw.SetWord(1, kWorkgroupId);
    ASSERT_EQ(root->AVProcessMessage(raw, nullptr, 0), 0u);
    EXPECT_TRUE(root->relays.empty());
    ASSERT_EQ(root->replies.size(), 1u);
    const std::string& reply = root->replies[0];
    // A raw reply is the record itself, kRawSize bytes with the type in the first one, followed
    // directly by the value without "=" or "#".
    ASSERT_GT(reply.size(), BrenikNetMsg::kRawSize);
    EXPECT_EQ(static_cast<uint8_t>(reply[0]), AVRawInternalReply);
    EXPECT_EQ(reply.substr(BrenikNetMsg::kRawSize), "@192.0.2.1");
}

TEST_F(TextProtocolProcessTest, TheGroupsListIsCollectedOrAnsweredForAnotherServer)
{
    ASSERT_EQ(Process(">C:165#"), 0u);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Broadcast);
    ASSERT_EQ(root->buffered.size(), 1u);
    EXPECT_EQ(root->buffered[0].mode, AVR_Collect);
    EXPECT_EQ(root->collected.size(), 1u) << "the own groups join the other routers' lists";
    EXPECT_FALSE(msg.IsReplyRequired());

    // When the relay fails, the client gets that error although the own groups are known, since
    // the list would not be complete.
    root->forwardResult = AVE_ClusterDoesNotExist;
    EXPECT_EQ(Process(">C:165#"), AVE_ClusterDoesNotExist);
    EXPECT_TRUE(msg.IsReplyRequired());

    // Unlike commands 108 and 166, this one is answered for a relayed request that names no
    // workgroup. The reply starts with "&" where a client's starts with "?", and the failing
    // forward result has no effect because nothing is relayed.
    ASSERT_EQ(Process("<C:165,Q:5#"), 0u);
    ASSERT_EQ(root->replies.size(), 1u);
    const std::string& reply = root->replies[0];
    EXPECT_EQ(reply.rfind("&C:165,Q:5=", 0), 0u) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 4), "1,2#") << reply;
}

TEST_F(TextProtocolProcessTest, TotalsAreRelayedAndTheOwnShareCollected)
{
    const struct {
        const char* text;
        AVReplyMode mode;
        bool relayed;
        AVForwardMode forward;
    } cases[] = {
        {">C:160#", AVR_Timeout, true, AVMF_Broadcast},
        {">V:3,C:162,@192.0.2.10#", AVR_Timeout, true, AVMF_Target},
        {">V:3,C:162,@192.0.2.1#", AVR_Immediate, false, AVMF_Broadcast},
        {">C:161,G:1#", AVR_Timeout, true, AVMF_Broadcast},
        {">C:164,G:1#", AVR_Collect, true, AVMF_Broadcast},
    };
    for (const auto& c : cases) {
        root->relays.clear();
        root->buffered.clear();
        root->collected.clear();
        ASSERT_EQ(Process(c.text), 0u) << c.text;
        ASSERT_EQ(root->buffered.size(), 1u) << c.text;
        EXPECT_EQ(root->buffered[0].mode, c.mode) << c.text;
        ASSERT_EQ(root->relays.size(), c.relayed ? 1u : 0u) << c.text;
        if (c.relayed) {
            EXPECT_EQ(root->relays[0].mode, c.forward) << c.text;
        }
        // The own share is collected once in all five cases, also where the request is aimed at
        // another router.
        EXPECT_EQ(root->collected.size(), 1u) << c.text;
        EXPECT_TRUE(root->replies.empty()) << c.text;
    }
    EXPECT_EQ(Process("<C:163,G:0,Q:1#"), AVE_Ignore) << "nothing to report for another server";
}

TEST_F(TextProtocolProcessTest, AGroupHereIsDescribedWithoutAskingOthers)
{
    ASSERT_EQ(Process(">C:105,G:1#"), 0u);
    // Group 1 is part of the design, so the local answer is enough. Group 77 in the test above
    // takes the other way and is relayed.
    EXPECT_TRUE(root->relays.empty());
    ASSERT_EQ(root->replies.size(), 1u);
    EXPECT_EQ(root->replies[0].rfind("?C:105,G:1=", 0), 0u) << root->replies[0];
}

TEST_F(TextProtocolProcessTest, LocalValuesAndVersionsAreRepliedAtOnce)
{
    ASSERT_EQ(Process(">C:191#"), 0u);
    ASSERT_EQ(Process(">C:192#"), 0u);
    ASSERT_EQ(root->replies.size(), 2u);
    EXPECT_EQ(root->replies[0], "?C:191=2#");
    EXPECT_EQ(root->replies[1], "?C:192=1064#");

    // A raw request of a version above 3 is served only for 191.
    BrenikNetMsg raw;
    raw.SetCommand(191);
    raw.SetVersionField(4);
    root->replies.clear();
    EXPECT_EQ(root->AVProcessMessage(raw, nullptr, 0), 0u);
    ASSERT_EQ(root->replies.size(), 1u);
    // The value of a raw reply is exactly four bytes after the record.
    ASSERT_EQ(root->replies[0].size(), BrenikNetMsg::kRawSize + 4);
    EXPECT_EQ(static_cast<uint8_t>(root->replies[0][0]), AVRawReply);
    uint32_t value = 0;
    std::memcpy(&value, root->replies[0].data() + BrenikNetMsg::kRawSize, sizeof value);
    // Accepts either byte order; the test fixes the value and its size only.
    EXPECT_TRUE(value == 2 || ntohl(value) == 2);
    raw = BrenikNetMsg();
    raw.SetCommand(185);
    raw.SetVersionField(4);
    EXPECT_EQ(root->AVProcessMessage(raw, nullptr, 0), AVE_IncompatibleVersion);
}

TEST_F(TextProtocolProcessTest, UnknownCommandsAndTypesAreErrors)
{
    BrenikNetMsg raw;
    raw.SetCommand(999);
    EXPECT_EQ(root->AVProcessMessage(raw, nullptr, 0), AVE_InvalidCommand);
    EXPECT_TRUE(raw.IsReplyRequired());
    raw = BrenikNetMsg();
    raw.SetCommand(11);
    // A reply type on an incoming record is an error even though command 11 itself is known, so
    // the type is checked as well as the command.
    raw.SetType(AVRawReply);
    EXPECT_EQ(root->AVProcessMessage(raw, nullptr, 0), AVE_InvalidType);
    EXPECT_TRUE(raw.IsReplyRequired());
    EXPECT_EQ(Process(">C:101#"), AVE_PropertyDoesNotExist);
    EXPECT_TRUE(msg.IsReplyRequired());
    EXPECT_EQ(Process(">C:32005,L:5#"), AVE_DeviceDoesNotExist);
    // Accepted with 0, but nothing may go into the tree, which the next check covers.
    EXPECT_EQ(Process(">C:32030#"), 0u);
    EXPECT_TRUE(root->sent.empty());
}

// ---- Settings -------------------------------------------------------------------------------------------

TEST_F(TextProtocolProcessTest, SettingsChangeTheLocalRouterAndGoToTheOthers)
{
    ASSERT_EQ(Process(">C:244,Z:3600#"), 0u);
    EXPECT_EQ(local->GetDiscoMsg().GetTimeZoneOffset(), 3600);
    ASSERT_EQ(root->relays.size(), 1u);
    EXPECT_EQ(root->relays[0].mode, AVMF_Broadcast);
    EXPECT_EQ(root->relays[0].record.GetType(), AVRawInternalCommandOrQuery);
    // The relay needs the internal type, but the reply to the client is built from the original
    // one, so both the type and word 8 must be back to their old values.
    EXPECT_EQ(msg.GetType(), AVRawCommandOrQuery) << "the type comes back after the relay";
    EXPECT_EQ(msg.GetWord(8), 0u);
    EXPECT_TRUE(root->buffered.empty()) << "nothing waits for the other routers";

    ASSERT_EQ(Process(">C:245,Y:1#"), 0u);
    EXPECT_TRUE(local->GetDiscoMsg().GetDiscoFlags().IsDaylightSaving());
    // Longitude and latitude are set by separate commands but live in one location. Each command
    // has to keep the other half: the longitude must still be 1000 after the latitude is set.
    ASSERT_EQ(Process(">C:242,E:1000#"), 0u);
    const IScheduleLocation* location = IScheduleLocation::Of(local->GetSchedulerContainer());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetLongitude(), 1000);
    const int32_t latitude = location->GetLatitude();
    ASSERT_EQ(Process(">C:243,N:-2000#"), 0u);
    EXPECT_EQ(location->GetLongitude(), 1000);
    EXPECT_EQ(location->GetLatitude(), -2000);
    // The latitude read before the command was a different one, so the -2000 found afterwards
    // really came from the request.
    EXPECT_NE(latitude, -2000);

    ASSERT_EQ(Process(">C:186#"), 0u);
    EXPECT_EQ(root->replies.back(), "?C:186=1000#");
}

TEST_F(TextProtocolProcessTest, TheCombinedSettingSetsTimeZoneDaylightLocationAndTime)
{
    ASSERT_EQ(Process(">C:240,T:100000,E:10,N:20,Z:-3600,Y:1#"), 0u);
    EXPECT_EQ(local->GetDiscoMsg().GetTimeZoneOffset(), -3600);
    EXPECT_TRUE(local->GetDiscoMsg().GetDiscoFlags().IsDaylightSaving());
    const IScheduleLocation* location = IScheduleLocation::Of(local->GetSchedulerContainer());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetLongitude(), 10);
    EXPECT_EQ(location->GetLatitude(), 20);
    // The router time is held in network byte order, so the expected value is converted before
    // comparing.
    EXPECT_EQ(local->GetRouterTime(), htonl(100000));
    // Five settings in one request are relayed as one message, not one per setting.
    EXPECT_EQ(root->relays.size(), 1u);

    ASSERT_EQ(Process(">C:32040,SN:5,W:Other#"), 0u);
    EXPECT_NE(local->GetDiscoMsg().GetSerialNumber(), 5u) << "this computer keeps its own record";
}

TEST_F(TextProtocolProcessTest, SafeFormSettingsRefuseClientsAlsoWhenRelayed)
{
    // Covers settings as well as some device and group commands: 244, 19 and 22 are refused, while
    // scene recall with 11 still passes.
    GetUserProfile().SetUInt(CBrenikNet::kRefuseSettingsKey, 1, false);
    EXPECT_EQ(Process(">C:244,Z:7200#"), AVE_Unspecified);
    EXPECT_TRUE(msg.IsReplyRequired()) << "the client learns it was refused";
    EXPECT_NE(local->GetDiscoMsg().GetTimeZoneOffset(), 7200);
    EXPECT_EQ(Process(">C:19,G:5#"), AVE_Unspecified);
    EXPECT_EQ(Process(">V:3,C:22,@192.0.2.10.1.3#"), AVE_Unspecified);
    EXPECT_TRUE(root->sent.empty());
    EXPECT_TRUE(root->relays.empty());
    EXPECT_EQ(Process(">C:11,G:5#"), 0u) << "ordinary commands pass";

    // Any client can write the internal kind: a relayed setting is refused too, silently.
    EXPECT_EQ(Process("<C:244,Z:7200,Q:2#"), AVE_Ignore);
    EXPECT_FALSE(msg.IsReplyRequired());
    EXPECT_NE(local->GetDiscoMsg().GetTimeZoneOffset(), 7200);
    GetUserProfile().SetUInt(CBrenikNet::kRefuseSettingsKey, 0, false);
    // The same text goes through once the refusal is off. This shows that the setting stopped it
    // before, and not some error in the request.
    EXPECT_EQ(Process("<C:244,Z:7200,Q:2#"), 0u);
    EXPECT_EQ(local->GetDiscoMsg().GetTimeZoneOffset(), 7200);

    const char* const dali = ">V:3,C:32027,@192.0.2.10.1,B1:1,B2:2,B3:3#";
    // The log keeps the lines of the refusals above, so the number is compared before and after
    // and not with zero.
    const size_t refusedBefore = LinesContaining("refused for clients").size();
    // The result is left unchecked on purpose of this step: only the absence of a new refusal line
    // counts here.
    Process(dali);
    EXPECT_EQ(LinesContaining("refused for clients").size(), refusedBefore) << "DALI frames pass by default";
    // The general refusal is already off at this point, so the DALI frame can only be refused
    // through its own key.
    GetUserProfile().SetUInt(CBrenikNet::kRefuseDaliKey, 1, false);
    EXPECT_EQ(Process(dali), AVE_Unspecified);
    EXPECT_TRUE(msg.IsReplyRequired());
    EXPECT_EQ(LinesContaining("refused for clients").size(), refusedBefore + 1);
}

// Needs no fixture because the mapping is a static function that works without a root or design.
TEST(TextProtocolCommandCodes, DeviceAndStoreCommandsMapToTheirSystemMessages)
{
    // The group and device forms of a store command share one code: 201 and 202 give 84, 203 and
    // 204 give 41, 205 and 206 give 96. Command 14 maps to 0, so 0 is a real code and cannot stand
    // for "none".
    const struct {
        uint32_t command;
        uint32_t code;
    } cases[] = {{12, 1},   {14, 0},   {16, 39},  {18, 38},  {20, 73},  {22, 74},  {24, 75},
                 {201, 84}, {202, 84}, {203, 41}, {204, 41}, {205, 96}, {206, 96}, {250, 112}};
    for (const auto& c : cases)
        EXPECT_EQ(CBrenikNet::AVCommandToSysXCode(c.command), c.code) << c.command;
    CaptureLog();
    // Command 11 is sent as an action record, so it has no system message of its own and yields
    // the special constant.
    EXPECT_EQ(CBrenikNet::AVCommandToSysXCode(11), CBrenikNet::kNoSysXCode);
}

} // namespace
