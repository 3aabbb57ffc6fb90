#pragma once
// CConditionTerm: one operand of a condition (CCondition): a time of day, a set
// of weekdays, a date, a yearly or absolute date range, an analogue or switch
// input, a reference to another condition, the last scene of a group's block
// or the light level of a group. A leaf node; the node kind selects the term.
//
// Fields (network order, kConditionTermLayout):
//   field 3   the term record, words 0-5: word 1 bit 0 the invert flag,
//             words 2-5 by kind (see the accessors)
//   field 11  word 0 holds 36 at construction
//   field 13  word 2 the term's reference number
// The input values and the light-level state live only in memory: they are
// neither saved nor sent.
//
// Every operation runs under the global system lock and the conditions
// container's node lock; the term takes no lock of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/NetValues.h"
#include "model/XNode.h"

// The node kinds of condition terms.
enum ConditionTermKind : uint32_t {
    Term_TimeRange = 21,
    Term_DaysOfTheWeek = 22,
    Term_DayAndMonth = 23,
    Term_DateRangeYearly = 24,
    Term_DateRange = 25,
    Term_Analog = 26,
    Term_Switch = 27,
    Term_ConditionRef = 28,
    Term_BracketRef = 29,
    Term_LastScene = 30,
    Term_LightLevel = 31
};

class CConditionTerm : public CXNode {
public:
    static constexpr uint32_t kFirstKind = Term_TimeRange;
    static constexpr uint32_t kLastKind = Term_LightLevel;
    static constexpr unsigned kRecordField = 3;
    static constexpr unsigned kRecordWords = 6;
    // The flag the constructor sets.
    static constexpr uint32_t kTermNodeFlag = 0x1000;
    // The current input value before anything was heard.
    static constexpr uint16_t kUnknownValue = 0xFFFF;
    // No pending light-level reaction.
    static constexpr uint32_t kNoReaction = 0xFFFFFFFF;
    // Light level limits: threshold in half percent, periods in 1/100 s.
    static constexpr uint32_t kMaxThreshold = 200;
    static constexpr uint32_t kMinPeriod = 3000;
    // "Any" for the day and the month of day-and-month and yearly terms.
    static constexpr uint32_t kAnyDayOrMonth = 255;
    // The Missing bit of the node status word, which a term never keeps.
    static constexpr uint32_t kStatusMissing = 0x4;

    CConditionTerm(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CConditionTerm() override;

    // ---- CXNode operations the term overrides ---------------------------------------------
    size_t GetMemorySize() const override;
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    bool SyncToRouter() override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    bool IsHandledCommand(uint32_t operation) const override;
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    void UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context) override;
    void SetDefaults(uint32_t flags) override;
    // context: nonzero sends the change.
    void AddToGroup(uint32_t group, uint32_t context) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    bool RemoveGroup(uint32_t group) override;
    bool IsConditionTerm() const override { return true; }
    std::string GetAddressPrefix() const override { return "C"; }
    int32_t GetImageIndex() const override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    std::string GetTypeName() const override;
    std::string GetFullName() const override;
    uint32_t GetConditionRef() const override;
    bool SetConditionRef(uint32_t reference, bool notify) override;
    // The local-domain copy (no router).
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference) override;
    void RemoveConditionRef(uint32_t reference, bool notify) override;
    uint32_t GetLogicKind() const override { return 4; }
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    // Condition-reference terms copy field 3 and keep their own reference.
    bool UploadClassData(uint32_t context) override;
    bool NeedsCreate() const override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool update) override;

    // ---- The operation CConditionTerm adds ---------------------------------------------------
    // No term answers it: an assertion and false.
    virtual bool IsTermOperationSupported() const;

    // ---- Evaluation and inputs --------------------------------------------------------------
    // Whether the term is met at the local wall-clock time (MyTime seconds);
    // dateOnly answers 1 for every term that is no date test. The result is
    // also stored through result when one is given.
    uint32_t IsMet(uint32_t time, uint32_t depth, bool dateOnly, uint32_t* result = nullptr);
    // An input heard by the container: analogue and switch terms of that group
    // and source take the value.
    void InputValue(uint32_t group, uint32_t source, uint32_t value);
    // A light level heard by the container: light-level terms of that group
    // average it into their running level and evaluate at the current time.
    void LightLevel(uint32_t group, uint32_t level);
    uint16_t GetCurrentInputValue() const { return m_CurrentInputValue; }
    void SetCurrentInputValue(uint16_t value) { m_CurrentInputValue = value; }
    bool IsInverted() const;

    // ---- The record, by kind (a word of another kind asserts and is read all the same) ----------
    uint32_t GetRecordWord(unsigned word) const;
    uint32_t GetStartTime() const;      // 21
    uint32_t GetEndTime() const;        // 21
    uint32_t GetDayMask() const;        // 22: bit 0 Sunday .. bit 6 Saturday
    uint32_t GetDay() const;            // 23
    uint32_t GetMonth() const;          // 23
    uint32_t GetFirstDay() const;       // 24
    uint32_t GetFirstMonth() const;     // 24
    uint32_t GetLastDay() const;        // 24
    uint32_t GetLastMonth() const;      // 24
    uint32_t GetFirstDate() const;      // 25: MyTime seconds at the start of the day
    uint32_t GetLastDate() const;       // 25
    uint32_t GetDateRangeWord4() const; // 25: kept, not used
    uint32_t GetInputSource() const;    // 26, 27
    uint32_t GetLowValue() const;       // 26
    uint32_t GetHighValue() const;      // 26
    uint32_t GetSceneWord() const;      // 30
    uint32_t GetSecondSceneWord() const; // 30
    uint32_t GetThreshold() const;      // 31
    uint32_t GetPeriodAbove() const;    // 31
    uint32_t GetPeriodBelow() const;    // 31
    // 26, 27, 31: word 3; 30: the high 16 bits of word 2; 0 for the others.
    uint32_t GetGroup() const;

    // ---- Setters (send: mark the change for sending); whether the record changed ------------
    bool SetInvert(uint32_t value, bool send);
    bool SetTimeRange(uint32_t start, uint32_t end, bool send);
    bool SetDayMask(uint32_t mask, bool send);
    bool SetDayAndMonth(uint32_t day, uint32_t month, bool send);
    // A last date before the first: the date not changed follows the changed one.
    bool SetYearlyRange(uint32_t firstDay, uint32_t firstMonth, uint32_t lastDay, uint32_t lastMonth,
                        bool firstChanged, bool send);
    bool SetDateRange(uint32_t first, uint32_t last, uint32_t word4, bool firstChanged, bool send);
    bool SetAnalogRange(uint32_t low, uint32_t high, bool send);
    bool SetThreshold(uint32_t value, bool send);
    bool SetPeriodAbove(uint32_t value, bool send);
    bool SetPeriodBelow(uint32_t value, bool send);
    bool SetInputSource(uint32_t value, bool send);
    bool SetSceneWord(uint32_t value, bool send);
    bool SetGroup(uint32_t group, bool send);

    // ---- Groups --------------------------------------------------------------------------------
    // Leaves the old group and joins the new one; false when the group is
    // refused or already the term's.
    bool AddTermToGroup(uint32_t group, bool send);
    bool RemoveGroup(uint32_t group, bool send);
    void RefreshGroupAssociation(bool noCreate);
    void LeaveAllGroups();

    // ---- Router copies --------------------------------------------------------------------------
    // The term's address (BuildAddress) as it lives in the router it came
    // from: address word 1 carries that router. A term no router sent keeps
    // the word of its own router. The address bytes written, 0 without a buffer.
    uint16_t FillAddressWithRouter(SysXMsg* buffer, bool addChildLevel) const;
    // A changed reference kept in the router's copy (router null: the local-domain copy).
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference, CXNode* router);

    // ---- Light-level state (memory only) -----------------------------------------------------------
    int8_t GetPreviousState() const { return m_PreviousState; }
    uint8_t GetPreviousResult() const { return m_PreviousResult; }
    uint8_t GetPreviousValid() const { return m_PreviousValid; }
    // Host order; kNoReaction when none is pending.
    uint32_t GetReactionTime() const { return m_ReactionTime.Get(); }

    // Kind groups.
    static bool IsTermKind(uint32_t kind) { return kind >= kFirstKind && kind <= kLastKind; }
    static bool IsDateKind(uint32_t kind);
    static bool HasGroupKind(uint32_t kind);

private:
    // Asserts when the term is not of the kind (or of none of the two).
    bool CheckKind(uint32_t kind, int line) const;
    bool CheckKind(uint32_t kind, uint32_t other, int line) const;
    bool WriteWord(unsigned word, uint32_t value, bool send);
    void ApplyLightLevel(uint32_t time);
    void MarkRecalculation() const;
    std::string DescribeDays() const;
    std::string DescribeGenerated() const;

    uint16_t m_CurrentInputValue = kUnknownValue;
    int8_t m_PreviousState = 0;
    uint8_t m_PreviousResult = 0;
    uint8_t m_PreviousValid = 0;
    NetU32 m_ReactionTime{kNoReaction};
};
