/*
 * Builds a small live or design-only tree around a control device, so that tests can drive its
 * keys and read back the actions they send. The condition and last-scene hooks are plain functions
 * without a context argument, so their answers sit in static maps that the constructor clears and
 * the tests fill. Messages collect in the root; SentActions decodes them on demand. Because the
 * hooks and maps are shared by the whole process, only one bed may be alive at a time.
 */
#include "tests/support/KeyTestBed.h"

#include <arpa/inet.h>

#include <cstring>

#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"

namespace keytest {

namespace {

// Counts each query, so a test can tell whether a key consulted its condition at all; a bracket
// that was never set answers 0, not met.
uint32_t EvaluateStandIn(CXNode* /*conditions*/, uint32_t /*time*/, uint32_t bracketId, uint32_t /*depth*/,
                         uint32_t /*context*/)
{
    ++KeyTestBed::evaluations;
    const auto it = KeyTestBed::conditionsMet.find(bracketId);
    return it != KeyTestBed::conditionsMet.end() && it->second ? 1 : 0;
}

uint16_t LastSceneStandIn(CXNode* /*groups*/, uint16_t group, uint8_t block)
{
    const auto it = KeyTestBed::lastScenes.find({group, block});
    return it != KeyTestBed::lastScenes.end() ? it->second : 0xFFFF;
}

// Returns a value only so that it can run from the constructor's initializer list, where the
// member order puts registration ahead of building the tree.
bool RegisterKinds()
{
    dalitest::RegisterDaliProducts();
    // The key kind is built as the real key class.
    RegisterKeyNodeClass(GetNodeFactory());
    return true;
}

CXDomain* MakeDomain(uint32_t id)
{
    return new CXDomain(CProductId(standin::kRouterKind), id, nullptr);
}

} // namespace

StartUpModeGuard::StartUpModeGuard(int32_t mode) : m_saved(GetApplicationState().GetStartUpMode())
{
    GetApplicationState().SetStartUpMode(mode);
}

StartUpModeGuard::~StartUpModeGuard()
{
    GetApplicationState().SetStartUpMode(m_saved);
}

// Answers with the newest recorded colour, or zeros before one is recorded, since back() on an
// empty vector is undefined.
void KeySubnet::GetCorvantisColour(uint16_t& x, uint16_t& y, uint16_t& mirek) const
{
    if (colours.empty()) {
        x = y = mirek = 0;
        return;
    }
    x = colours.back().x;
    y = colours.back().y;
    mirek = colours.back().mirek;
}

// On false, out is left untouched: both checks come before the first write to it.
bool DecodeSentAction(const standin::CapturedMessage& message, SentAction& out)
{
    // The command is the upper half of the operation word; the lower half, the parameter, is not
    // tested here.
    const uint32_t operation = message.Operation();
    if ((operation >> 16) != SysXAction)
        return false;
    const std::vector<uint8_t> payload = message.Payload();
    if (payload.size() < WfmAction::kSize)
        return false;
    out.action = WfmAction::FromBytes(payload.data());
    for (size_t i = 0; i < WfmAction::kWordCount; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, payload.data() + 4 * i, 4);
        // Payload words are in network order: bytes 00 00 00 05 become 5. Copying with memcpy
        // avoids reading a byte buffer through a misaligned pointer.
        out.words[i] = ntohl(word);
    }
    out.operation = operation;
    out.destinations = message.destinations;
    return true;
}

KeyTestBed::KeyTestBed(uint32_t keyCount, bool live, uint32_t deviceKind) : registered(RegisterKinds())
{
    // The statics outlive a bed, so answers left by an earlier test would otherwise carry over
    // into this one.
    conditionsMet.clear();
    lastScenes.clear();
    evaluations = 0;
    SetBracketLogicEvaluator(&EvaluateStandIn);
    SetGroupLastSceneQuery(&LastSceneStandIn);

    // The design root: a local domain of the root's own with the logic containers.
    design = MakeDomain(kDesignAddress & CXDomain::kRouterIdMask);
    design->SetFlag(CXNode::Design, true);
    tree.root->SetLocalDomain(design, true);
    design->SetParent(tree.root);
    conditions = tree.Add(design, std::make_unique<standin::Branch>(SysXPseudoSubnetConditions));
    groups = tree.Add(design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));

    router = tree.Add(tree.root, std::unique_ptr<CXDomain>(MakeDomain(kRouterId)));
    if (live)
        router->Online(true);
    else
        router->SetFlag(CXNode::Design, true);
    routings = tree.Add(router, std::make_unique<standin::Branch>(SysXPseudoSubnetRoutingEntries));
    subnet = tree.Add(router, std::make_unique<KeySubnet>(kSubnetId));
    if (!live)
        subnet->Online(false);

    device = tree.Add(subnet, std::make_unique<dalitest::TestDaliDE>(deviceKind, kDeviceId));
    device->SetDefaults(0);
    // The count is narrowed to 8 bits here, so keyCount must not exceed 255.
    device->SetKeyRecords(kKeyRecordOffset, static_cast<uint8_t>(keyCount));
    for (uint32_t id = 0; id < keyCount; ++id)
        AddKey(id);
    device->SetKeyCount(static_cast<uint16_t>(keyCount));
    // Drops whatever was sent while the tree was built, so a test sees only the messages it
    // causes.
    ClearSent();
}

KeyTestBed::~KeyTestBed()
{
    // The hooks are removed, not put back to what they were before the bed.
    SetBracketLogicEvaluator(nullptr);
    SetGroupLastSceneQuery(nullptr);
}

CLumivexKey* KeyTestBed::Key(uint32_t id) const
{
    return dynamic_cast<CLumivexKey*>(device->GetChild(id));
}

CLumivexKey* KeyTestBed::AddKey(uint32_t id, uint32_t labelText, int32_t labelNumber)
{
    auto* key = dynamic_cast<CLumivexKey*>(device->CreateKey(id, kKeyKindCode, labelText, labelNumber));
    if (key != nullptr)
        key->SetDefaults(0);
    return key;
}

// Other messages are skipped, so an index here need not match the one in Sent().
std::vector<SentAction> KeyTestBed::SentActions() const
{
    std::vector<SentAction> actions;
    for (const standin::CapturedMessage& message : tree.root->sent) {
        SentAction decoded;
        if (DecodeSentAction(message, decoded))
            actions.push_back(decoded);
    }
    return actions;
}

// Calling it again for the same id only changes the answer; the node is added once.
void KeyTestBed::SetCondition(uint32_t id, bool met)
{
    conditionsMet[id] = met;
    if (conditions->GetChild(id) == nullptr)
        tree.Add(conditions, std::make_unique<standin::StandInNode>(standin::kBracketKind, id));
}

void KeyTestBed::DeliverGroupMessage(CXNode* node, uint16_t group, uint16_t command, uint16_t parameter,
                                     uint32_t data, bool withData)
{
    SysXMsgBuffer buffer{};
    // The length 8 covers the two address words, header and group; the operation words are
    // appended behind them in the same buffer, which lives until MessageIn returns.
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = group;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return;
    msg.AddOperation(SysXMakeOperation(command, parameter));
    if (withData)
        msg.AddOperationData(data);
    node->MessageIn(msg, nullptr);
}

} // namespace keytest
