#pragma once
// CLumivexKey: the key of the maker's DALI control devices (node kind 96) and
// the only key class that is built. It adds to CKeyBase what ties a key to its
// device: the key's 6-byte input record in the device's memory image (kind
// byte, target address byte, group masks), its label (a language text or a
// number), the forwarding of releases and holds to the device's receive
// model, the kind byte a key mode stands for, the key's condition and groups,
// and the default functions of a new key, chosen by its function code or, for
// keys of DDP-described devices, by the DDP key type and lighting default.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/KeyBase.h"

class CNodeFactory;

class CLumivexKey : public CKeyBase {
public:
    static constexpr uint32_t kSubFamily = 96;
    static constexpr uint32_t kDefaultFunctionCode = 1101;
    static constexpr uint32_t kDdpFunctionCode = 0xFFFFFFFF; // a key described by a DDP file
    // The function code whose target address is the device's event address
    // (memory byte 13) instead of its record byte 2.
    static constexpr uint32_t kEventAddressFunctionCode = 1035;
    static constexpr uint16_t kMemorySizeExtra = 792;

    CLumivexKey(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CLumivexKey() override;

    // ---- The operations CLumivexKey adds, in order ------------------------------------
    virtual bool IsSameKeyConfiguration(const CLumivexKey& other) const;
    // Start-up mode 5: the node's address text; otherwise the key's title.
    virtual std::string GetKeyAddressText() const;

    // ---- CXNode overrides ---------------------------------------------------------------
    size_t GetMemorySize() const override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    uint32_t GetNodeStatus() const override;
    bool MarkMissing() override;
    void SetDefaults(uint32_t flags) override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void GroupChangedViaCondition(uint32_t group, uint32_t context) override;
    void GroupDeleted(uint32_t group) override;
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    // context: unused (the groups are joined, created when missing).
    void GetGroupCount(uint32_t& context) const override;
    void BuildGroupAssociations() override;
    void SetParent(CXParent* parent) override;
    int32_t GetImageIndex() const override;
    std::string GetTypeName() const override;
    std::string GetFullName() const override;
    uint32_t GetConditionRef() const override;
    bool SetConditionRef(uint32_t reference, bool notify) override;
    bool IsGenericNode() const override { return false; }
    bool IsUploadable() const override { return false; }

    // ---- CKeyBase overrides ---------------------------------------------------------------
    uint8_t KeyUp(uint32_t event, uint32_t a, uint32_t b) override;
    void SetKeyMode(uint32_t mode, bool notify) override;
    int GetKeyRecordCount() const override;
    uint8_t GetKeyLedState() const override;
    uint8_t GetKeyMode() const override;
    void TriggerKey() override;
    uint16_t GetKeyType() const override;
    int GetMaxKeyValue() const override { return static_cast<int>(m_DdpKeyType); }
    uint16_t GetLightingDefault() const override { return static_cast<uint16_t>(m_DdpLightingDefault); }
    void SetLabel(uint32_t functionCode, int32_t parameter) override;

    // ---- Own operations -------------------------------------------------------------------
    uint32_t GetFunctionCode() const { return m_FunctionCode; }
    int32_t GetParameter() const { return m_Parameter; }
    // The DDP record of a key of a DDP-described device (function code -1).
    void SetDdpKey(uint32_t keyType, uint32_t lightingDefault, uint32_t productValue);
    // The parameter as "%lu" when not -1, else the function code's language text.
    std::string GetLabelText() const;
    // CKeyBase's label, ": " and the label text.
    std::string GetTitle() const;
    // The bytes the key's record spans in the device image.
    uint32_t GetRecordLength() const;
    uint16_t GetRecordOffset() const { return m_RecordOffset; }
    // The record's kind byte and target address byte (0 without an image).
    uint8_t GetKindByte() const;
    uint8_t GetTargetAddressByte() const;
    // The kind byte a key mode stands for; false for a mode above 16.
    static bool KindByteForMode(uint32_t mode, uint8_t& kind);
    // The defaults of a DDP-described key, by its lighting default.
    void SetDdpDefaults();

private:
    // Writes a function pair's action word (action + 256 * scene code, group 0)
    // and fade word 200 to functions f and f + 3.
    void SetPair(unsigned function, uint8_t action, uint8_t sceneCode);
    // Writes the action word alone, to function f or to functions f and f + 3.
    void SetActionWord(unsigned function, uint8_t action, uint8_t sceneCode);
    void SetPairAction(unsigned function, uint8_t action, uint8_t sceneCode);
    uint8_t ImageByte(unsigned offset) const;
    // Where the target address byte lies: the device's event address (byte 13)
    // for the event-address key, else byte 2 of the key's own record.
    uint16_t TargetAddressOffset() const;
    // The warmest and coolest limits of both sets (370 and 153 mirek).
    void SetDefaultColourLimits();
    // The parent as the DALI device, null when it is none.
    CBaseDaliDE* DaliParent() const;

    uint16_t m_RecordOffset = 0;
    const uint8_t* m_pImage = nullptr;
    uint32_t m_FunctionCode = kDefaultFunctionCode;
    int32_t m_Parameter = 0;
    uint32_t m_DdpKeyType = 0;
    uint32_t m_DdpLightingDefault = 0;
    uint32_t m_DdpProductValue = 0;
    // Whether the device gave the key its label; a key read from a design file
    // asks its device for it when it gets its parent.
    bool m_bLabelled = false;
};

// Registers the key class with the node factory and installs what the device
// layer asks of keys.
void RegisterKeyNodeClass(CNodeFactory& factory);
