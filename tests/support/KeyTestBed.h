#pragma once
// The fixture of the key tests: root -> router (a CXDomain) -> DALI subnet
// stand-in -> control device (the DALI device test class) -> keys made by the
// device's CreateKey, which the node factory builds as CLumivexKey. The root
// keeps every message the keys send; the root's design root (a local domain
// of its own) holds the conditions and groups containers the keys consult.
//
// While it lives the bed also installs:
// - start-up mode 5 (router mode), restored afterwards (StartUpModeGuard);
// - a condition evaluator answering from conditionsMet (a bracket the test
//   adds with SetCondition exists in the conditions container);
// - a last-scene query answering from lastScenes ((group, block) -> what the
//   groups container keeps: the scene within the block, or a special code
//   from 128 up; 0xFFFF when absent);
// - a manual tick clock (ManualClock) for the touch-dim and presence timing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/LumivexKey.h"
#include "foundation/UserDialogs.h"
#include "model/WfmAction.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

class CXDomain;
class CXMsg;

namespace keytest {

// Sets the application's start-up mode while it lives, then puts back the old one.
class StartUpModeGuard {
public:
    explicit StartUpModeGuard(int32_t mode = 5);
    ~StartUpModeGuard();
    StartUpModeGuard(const StartUpModeGuard&) = delete;
    StartUpModeGuard& operator=(const StartUpModeGuard&) = delete;

private:
    int32_t m_saved;
};

// The DALI subnet in the tree: the recording stand-in of the device tests,
// which also answers the scene panel's colour it recorded last.
// Counts the beeps the model asks of the windows while it is installed; every
// question takes its default answer.
class BeepCounter final : public IUserDialogs {
public:
    BeepCounter() { SetUserDialogs(this); }
    ~BeepCounter() override { SetUserDialogs(nullptr); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    DialogAnswer Ask(const std::string&, const std::string&, DialogIcon, DialogButtons,
                     DialogAnswer defaultAnswer) override
    {
        return defaultAnswer;
    }
    void Beep() override { ++beeps; }

    int beeps = 0;
};

class KeySubnet : public dalitest::DaliSubnetBranch {
public:
    explicit KeySubnet(uint32_t id) : dalitest::DaliSubnetBranch(id) {}
    void GetCorvantisColour(uint16_t& x, uint16_t& y, uint16_t& mirek) const override;
};

// One SysXAction message the root received, decoded.
struct SentAction {
    WfmAction action;
    uint32_t words[WfmAction::kWordCount] = {}; // host order
    uint32_t operation = 0;
    uint32_t destinations = 0;

    uint8_t Action() const { return static_cast<uint8_t>(action.GetScene() & 0xFF); }
    uint16_t Group() const { return static_cast<uint16_t>(action.GetScene() >> 16); }
    uint16_t Value() const { return action.GetValue(); }
    uint32_t Fade() const { return action.GetFadeTime(); }
};

// The action record of a captured message; false when it is no SysXAction
// message or carries no whole record.
bool DecodeSentAction(const standin::CapturedMessage& message, SentAction& out);

class KeyTestBed {
public:
    static constexpr uint32_t kRouterId = 9;
    static constexpr uint32_t kSubnetId = 3;
    static constexpr uint32_t kDeviceId = 5;
    static constexpr uint32_t kDesignAddress = 0xC0000201;
    // The device image offset of the key records.
    static constexpr uint16_t kKeyRecordOffset = 0x40;
    // The kind code the device gives its keys.
    static constexpr uint32_t kKeyKindCode = 6;

    // keyCount keys (ids 0..), each with its defaults set, on a live or a
    // design-only tree; the sent messages are cleared afterwards.
    explicit KeyTestBed(uint32_t keyCount = 2, bool live = true, uint32_t deviceKind = dalitest::kInputUnitKind);
    ~KeyTestBed();
    KeyTestBed(const KeyTestBed&) = delete;
    KeyTestBed& operator=(const KeyTestBed&) = delete;

    // The key child of the device with the id (null when there is none).
    CLumivexKey* Key(uint32_t id = 0) const;
    // One more key made by the device, with its defaults set.
    CLumivexKey* AddKey(uint32_t id, uint32_t labelText = 1095, int32_t labelNumber = -1);

    std::vector<standin::CapturedMessage>& Sent() { return tree.Sent(); }
    // The action records of the SysXAction messages received, in order.
    std::vector<SentAction> SentActions() const;
    void ClearSent() { tree.Sent().clear(); }

    // A bracket of the conditions container with the id, met or not.
    void SetCondition(uint32_t id, bool met);
    // The last scene the group recalled in the block (0-15 within the block, or a special code).
    void SetLastScene(uint16_t group, uint8_t block, uint16_t scene) { lastScenes[{group, block}] = scene; }

    // A group-addressed message (operation word command << 16 | parameter,
    // then the operation data word when withData) handed to the key's
    // message entry, as the router passes group traffic down to its nodes.
    void DeliverGroupMessage(CXNode* node, uint16_t group, uint16_t command, uint16_t parameter, uint32_t data = 0,
                             bool withData = true);

    // What the stand-ins answer.
    static inline std::map<uint32_t, bool> conditionsMet;
    static inline std::map<std::pair<uint16_t, uint8_t>, uint16_t> lastScenes;
    static inline uint32_t evaluations = 0;

    StartUpModeGuard mode;
    bool registered;
    ManualClock clock;
    standin::StandInTree tree;
    CXDomain* router = nullptr;
    CXDomain* design = nullptr;
    standin::Branch* conditions = nullptr;
    standin::Branch* groups = nullptr;
    standin::Branch* routings = nullptr;
    KeySubnet* subnet = nullptr;
    dalitest::TestDaliDE* device = nullptr;
};

} // namespace keytest
