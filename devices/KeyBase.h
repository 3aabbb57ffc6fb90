#pragma once
// CKeyBase: one input of a DALI control device (a push button, a slider, a
// rotary, an input of an input unit, a sensor channel), a child of its device
// one tree level below it. The key keeps in its node data up to six functions
// (what to send), a mode (how presses, holds and releases choose a function)
// and a condition that chooses between the main set (functions 0-2) and the
// alternative set (3-5). Operated in router mode (start-up mode 5), it sends
// the chosen function as a routable action message, and it follows the action
// messages passing through the system so that toggle and touch-dim keys know
// which of their functions is in effect.
//
// Key data (node field 3, 28 words in network order): function record i at
// words 4i..4i+3 (action word as a BigSceneType, fade word, value word,
// condition reference), word 24 the mode (bits 0-15) and polling input (bits
// 16-31), word 25 the key's condition, word 26 its indicator bit, word 27 its
// kind. Node field 11 holds the last value received.
//
// The definitions span several files: KeyBase.cpp (the key engine, groups and
// queries), KeyBase_text.cpp (action families and texts), KeyBase_w.cpp (the
// property page) and KeyBase_doc.cpp (the design document, conversion, upload,
// condition renumbering and checks).
//
// Only CLumivexKey is instantiated; the virtual operations CKeyBase adds are
// declared in their fixed order after those of CXNode.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/DaliKeyInterface.h"
#include "model/XNode.h"

class BigSceneType;
class CBaseDaliDE;
class CDevice;
class WfmAction;

class CKeyBase : public CXNode, public IDaliKey {
public:
    // ---- Key data ------------------------------------------------------------------
    static constexpr unsigned kKeyDataField = 3;
    static constexpr unsigned kLastValueField = 11;
    static constexpr unsigned kKeyDataWords = 28;
    static constexpr unsigned kFunctionCount = 6;
    static constexpr unsigned kModeWord = 24;
    static constexpr unsigned kConditionWord = 25;
    static constexpr unsigned kKeyBitWord = 26;
    static constexpr unsigned kKindWord = 27;
    // Words of a function record.
    static constexpr unsigned kActionWordOf = 0;
    static constexpr unsigned kFadeWordOf = 1;
    static constexpr unsigned kValueWordOf = 2;
    static constexpr unsigned kConditionOf = 3;
    static constexpr uint32_t kNoValue = 0xFFFFFFFF;

    // Key modes (word 24 bits 0-15).
    enum KeyMode : uint32_t {
        KM_SinglePress = 0,
        KM_TimedPress = 1,
        KM_ToggleBlock = 2,
        KM_ToggleSolo = 3,
        KM_TouchDimBlock = 4,
        KM_TouchDimSolo = 5,
        KM_Modifier = 6,
        KM_EdgeMode = 7,
        KM_Slider = 8,
        KM_AnalogueInput = 9,
        KM_Rotary = 10,
        KM_PIR = 11,
        KM_LightSensor = 12,
        KM_InputUnit = 13,
        KM_Corvantis = 14,
        KM_TemperatureSensor = 15,
        KM_TemperatureSetPoint = 16
    };
    static constexpr uint32_t kMaxMode = 16;
    // Bit 5 of a key event: a hold.
    static constexpr uint32_t kHoldEventBit = 0x20;
    // The ramp action of a touch-dim key that is not ramping.
    static constexpr uint8_t kNoRamp = 255;
    // Hold events further apart than this reverse a touch-dim ramp.
    static constexpr uint32_t kRampReverseMs = 500;
    // The device's key timers.
    static constexpr uint32_t kKeyTimerKind = 128;
    static constexpr uint32_t kPollTimerKind = 129;
    static constexpr uint32_t kPollTimerMs = 100;
    // A presence input keeps its presence this long after a retrigger of value 0.
    static constexpr uint32_t kPresenceHoldMs = 6000;
    // Diagnostics feature words and the property result codes keys answer.
    static constexpr uint32_t kFeatureKeys = 0x80004;
    static constexpr uint32_t kFeatureQueries = 0x1000009;
    static constexpr uint32_t kFeatureProperties = 0x800010;
    static constexpr uint32_t kSame = 0x1F000C01;
    static constexpr uint32_t kDiffer = 0x1F000C05;

    ~CKeyBase() override;

    // ---- CXNode operations the key overrides -------------------------------------------
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void SetDefaults(uint32_t flags) override;
    // context: the notify flag. A group ValidateGroupNumber refuses changes nothing.
    void AddToGroup(uint32_t group, uint32_t context) override;
    // 0xFFFFFE stands for a function without a group.
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    bool IsUngrouped() const override;
    // Whether a function names the group.
    bool IsGroupReferenced(uint32_t group) const override;
    // A loaded key joins the groups its functions name, as setting them did.
    void BuildGroupAssociations() override;
    // function: the function whose group is given up; context: the notify flag.
    uint32_t RemoveFromGroup(uint32_t group, uint32_t function, uint32_t context) override;
    bool RemoveGroup(uint32_t group) override;
    bool IsKey() const override { return true; }
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    // KeyBase_text.cpp
    std::string GetTypeName() const override;
    // KeyBase_w.cpp
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // KeyBase_doc.cpp
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference) override;
    void RemoveConditionRef(uint32_t reference, bool notify) override;
    // The upload of the key data from the matched design key (UploadField3).
    bool UploadClassData(uint32_t context) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    // counters: per group, the light-sensor keys seen in the counting pass.
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t flags,
                            std::vector<uint32_t>& counters) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool notify) override;

    // ---- IDaliKey ----------------------------------------------------------------------
    uint8_t KeyUp(uint32_t event, uint32_t a, uint32_t b) override; // slot 2 below
    uint8_t SendKeyHelper(uint32_t actionWord, uint32_t function, uint32_t value) override;
    void SendSpecialValue(uint32_t expectedMode, uint32_t value) override;
    void AddInputGroups(std::vector<uint32_t>& groups) const override;
    bool SetInputGroup(uint32_t group, uint32_t function, bool notify) override;
    void SendLevelToGroup(uint32_t function, uint32_t value) override;
    uint32_t UpdateIndicator(bool& changed) override;
    bool HasGroupInput() const override;
    void SetLabel(uint32_t /*functionCode*/, int32_t /*parameter*/) override {}

    // ---- The operations CKeyBase adds to the virtual interface, in order ----------------
    virtual bool DecodeKeyEvent(uint32_t event, uint32_t& out1, uint32_t& out2, uint32_t& out3);
    // (2. KeyUp, declared with IDaliKey above.)
    virtual uint32_t GetKeyRecordWord(uint32_t function, uint32_t flag) const;
    virtual void SetKeyMode(uint32_t mode, bool notify);
    virtual int GetKeyRecordCount() const { return 6; }
    virtual uint8_t GetKeyLedState() const { return 0; }
    virtual uint8_t GetKeyMode() const { return 0; }
    virtual void TriggerKey() {}
    virtual std::string GetKeyLabel() const { return std::string(); }
    virtual std::string GetKeyGroupText(const std::string& text) const;
    virtual uint16_t GetKeyType() const;
    virtual void SetKeyBlock(uint32_t block, bool notify);
    virtual int GetMaxKeyValue() const { return 63; }
    virtual uint16_t GetLightingDefault() const { return 0xFFFF; }
    // ---- End of the operations CKeyBase adds ---------------------------------------------

    // ---- Key data ------------------------------------------------------------------------
    // Word n in host order; beyond the field an assertion and all ones.
    uint32_t GetKeyData(unsigned n) const;
    // Whether the stored word changed; beyond the field an assertion and nothing.
    bool SetKeyData(unsigned n, uint32_t value, bool notify);
    uint32_t GetFunctionWord(unsigned function, unsigned k) const { return GetKeyData(4 * function + k); }
    bool SetFunctionWord(unsigned function, unsigned k, uint32_t value, bool notify)
    {
        return SetKeyData(4 * function + k, value, notify);
    }
    bool SetKeyRecordWord(unsigned function, uint32_t value, bool notify) { return SetKeyData(4 * function, value, notify); }
    uint32_t GetMode() const { return GetKeyData(kModeWord); }
    uint32_t GetKeyModeValue() const { return GetKeyData(kModeWord) & 0xFFFF; }
    uint16_t GetPollingInput() const { return static_cast<uint16_t>(GetKeyData(kModeWord) >> 16); }
    void SetPollingInput(uint32_t number);
    uint32_t GetLastValue() const;
    void SetLastValue(uint32_t value);
    // Milliseconds of presence left; -1 when none (a passed end is cleared).
    int32_t GetPirRemaining();

    // ---- State --------------------------------------------------------------------------
    // The set offset: 0 when the key's (repaired) condition is met, else 3.
    int CheckCondition();
    // Word 4i+3, repaired: a reference that fails the check becomes -2 when it
    // was 0xFFFE (else -1) and is written back.
    uint32_t GetFunctionCondition(unsigned function);
    int GetActiveState() const;
    bool IsFunctionInEffect(unsigned function) const;
    bool IsTrackedFunction(unsigned function) const;
    uint32_t GetCurrentFunction() const { return m_Function; }
    uint8_t GetRampAction() const { return m_RampAction; }
    // The device's key timer expired (run on the device's queue thread).
    void OnKeyHoldTimer();
    bool IsHeld() const { return m_Held != 0; }
    void SetHeld(bool held) { m_Held = held ? 1 : 0; }
    bool IsPressed() const { return m_Pressed != 0; }
    void SetPressed(bool pressed) { m_Pressed = pressed ? 1 : 0; }
    uint8_t GetLastEvent() const { return m_LastEvent; }

    // ---- Groups ---------------------------------------------------------------------------
    // The first group of the active functions in group; kSame when all name it, else kDiffer.
    uint32_t GetInputConditionType(uint32_t& group) const;
    // Gives every function that names a group group 0 and leaves the groups
    // (the key is being deleted); true.
    bool ReleaseAllGroups(bool notify);
    // Mode 6 with two functions of the action (fade words 256 and 512), no notification.
    void SetModifierFunctions(uint8_t action);

    // ---- Colour-temperature limits (mirek 20..600 or Kelvin 1666..50000) ---------------------
    static uint16_t NormaliseColourTemperature(uint32_t value);
    uint16_t GetWarmestColourTemperature(unsigned function) const;
    uint16_t GetCoolestColourTemperature(unsigned function) const;
    void SetWarmestColourTemperature(unsigned function, uint32_t value);
    void SetCoolestColourTemperature(unsigned function, uint32_t value);

    // ---- Temperature pair -------------------------------------------------------------------
    // (set-point value << 16) | temperature value, each (degrees + 100) * 100 rounded.
    static uint32_t EncodeTemperaturePair(uint8_t setPoint, uint8_t temperature);

    // ---- Action families and texts (KeyBase_text.cpp) ------------------------------------------
    // Folds a scoped variant into its family's group-level code; the scope (0 group, 1 block, 2 scene).
    static uint32_t SplitScopedAction(uint32_t& code);
    // The family's variant for a scope; a code outside the families or a scope
    // above 2 reports an assertion and gives 0.
    static uint32_t MakeScopedAction(uint32_t code, uint32_t scope);
    static bool HasFadeTimeAction(uint32_t code);
    static bool HasFadeRateAction(uint32_t code);
    // The description of one function, given as an action record (word 2 the
    // action word, word 4 the value word in its low 16 bits).
    std::string GetFunctionText(const WfmAction& action) const;
    // The text of function i with its own value word.
    std::string GetFunctionTextOf(unsigned function) const;

    // ---- Property page (KeyBase_w.cpp) --------------------------------------------------------
    uint32_t GetFunctionProperty(unsigned function, unsigned sub, void* buffer, bool first);
    uint32_t SetFunctionProperty(unsigned function, unsigned sub, int32_t value);
    static bool MapKeyActionProperty(uint32_t id, unsigned& function, unsigned& sub);
    uint32_t GetSetGroup(bool main, uint32_t& group) const;
    void SetSetGroup(bool main, uint32_t group, bool notify);
    uint32_t GetSetBlock(bool main, uint32_t& block) const;
    void SetSetBlock(bool main, uint32_t block, bool notify);
    uint32_t GetBlockConditionType(uint32_t& block) const;
    void SetAllBlocks(uint32_t block);
    uint32_t GetInputThreshold(bool upper) const;
    void SetInputThreshold(bool upper, uint32_t percent);
    bool GetPirTimeIndex(uint32_t& index) const;

    // ---- Checks and the device panels (KeyBase_doc.cpp) ---------------------------------------
    // Whether no other live key of the list reports to the key's first group
    // with the same polling input.
    static bool IsGroupAndPollingInputUnique(const std::vector<CXNode*>& keys, const CXNode* key);
    // The routing entry that the active set's function 0 would trigger with
    // the action; events and entry stay null when there is none.
    void FindRoutingEntry(uint8_t action, CXNode*& events, CXNode*& entry) const;
    // The routing-entry container's upload translation of a node id (the id
    // itself when it is not mapped), which the upload of a key applies to its
    // condition references. The routing entries install it; until then every
    // id passes unchanged.
    using EventsNodeTranslator = uint32_t (*)(CXNode* events, uint32_t id);
    static void SetEventsNodeTranslator(EventsNodeTranslator translator);

    // ---- Neighbours -------------------------------------------------------------------------
    // The key's device (its parent), null with an assertion when it has none.
    CDevice* GetDevice() const;
    CBaseDaliDE* GetDaliDevice() const;
    // The routing-entry container of the key's router; null when there is none.
    CXNode* GetEventsNode() const;
    // The subnet argument of the key's messages: the number of its DALI subnet, else 15.
    uint32_t GetSubnetArgument() const;

protected:
    CKeyBase(const CProductId& productId, uint32_t id, const CEntity* productInfo);

    // Rewrites a reference the router's conditions lack (-2 for 0xFFFE, else -1);
    // the reference to use.
    uint32_t RepairReference(unsigned word, bool notify);
    // The group bookkeeping after one of the key's condition references changed.
    void ConditionRefChanged(uint32_t newReference, uint32_t oldReference);
    // The show-hide records of a change of a function's action item or scope
    // item (KeyBase_w.cpp); other ids add nothing.
    void NotifyFunctionItem(uint32_t id, uint32_t value, bool apply, ShowHideVector& states);

    // Steps of the design document (KeyBase_doc.cpp).
    void SerializeFunction(rapidjson::Value& function, unsigned f, bool main,
                           rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys);
    void DeserializeFunction(const rapidjson::Value& function, unsigned f, bool main, bool notify);
    // A condition member of holder into key data word; the router translates its number.
    void DeserializeCondition(const rapidjson::Value& holder, size_t key, unsigned word, bool notify);
    // The mode a "Mode" text names; an unknown text gives mode 0 with a log line.
    uint32_t ModeFromText(const std::string& text) const;

    // The set offset as the key's condition stands, without repairing it.
    int CurrentSetOffset() const;
    // The scene code the group of the word last recalled in its block.
    uint16_t LastSceneOf(const BigSceneType& word) const;

    uint32_t m_Held = 0;
    uint32_t m_Function = 2;
    uint32_t m_RampTime = 0xFFFFFFFF;
    uint8_t m_RampAction = kNoRamp;
    uint8_t m_Pressed = 0;
    uint8_t m_IndicatorState = 0;
    uint8_t m_LastEvent = 0;
    uint8_t m_ToggleState = 0;
    // Whether the fade time, fade rate, rotary rate, warmest and coolest items
    // of the last edited function are shown.
    uint8_t m_ShowFadeTime = 0;
    uint8_t m_ShowFadeRate = 0;
    uint8_t m_ShowRotaryRate = 0;
    uint8_t m_ShowWarmest = 0;
    uint8_t m_ShowCoolest = 0;
    uint8_t m_HoldCapable = 0;
};
