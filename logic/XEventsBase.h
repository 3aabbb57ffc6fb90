#pragma once
// CXEventsBase: what the routing-entry container (CXEvents) and the scheduler
// (CScheduler) share: the group-link list that the sequences read, the clock,
// entry insertion with a generated address, duplicate removal, the legacy
// conversion, upload forwarding and the two hooks their classes fill in.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/GroupLinkRecord.h"
#include "model/queue/XQueue.h"

class CXEventsBase : public CXQueue {
public:
    static constexpr uint16_t kQueueSize = 2048;

    CXEventsBase(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXEventsBase() override;

    // ---- Node operations the base overrides ----------------------------------------------------
    void Enable(bool enable, uint32_t context = 0) override;
    bool CanInsertChildren() const override { return false; }
    uint32_t GetGroupLimit() const override { return 0xFFFF; }
    void BuildGroupAssociations() override;
    // A remote router's entry is copied into this program's own router, which
    // holds the master copy of every router's entries.
    bool IsRouterReference(CXNode* node) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool IsConfigurationEqual(const CXNode* other) const override;
    bool Upload(bool live) override;
    // The container takes part in an upload: its entries are uploaded through it.
    bool IsUploadable() const override { return true; }
    uint32_t GetAddressRangeEnd() const override { return 0x3FFFFFFE; }
    CXNode* InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description) override;
    // Addresses 0 and 1 belong to the built-in entries, also while they are not
    // made yet (a design's router runs no thread that makes them): an entry
    // placed there would be read-only for good.
    bool FindFreeAddress(uint32_t& address, uint32_t family = kNoFamily) override;
    void UpdateClock() override;
    // Only the container's own thread: entries start none, and that thread
    // files the built-in entries at once, so the start walks no children.
    void StartThreads(int32_t priority) override;

    // ---- The operations CXEventsBase adds, in order ------------------------------------------------
    virtual void OnEventsChanged() = 0;
    virtual void RebuildRoutingData() = 0;
    // ---- End of the operations CXEventsBase adds -----------------------------------------------------

    // keepAddress: addresses 0 and 1 stay; any other address above 1 is
    // replaced by a new GUID's first 32 bits masked with 0x3FFFFFFE.
    CXNode* InsertEntryAtAddress(uint32_t address, const CProductId& productId, const std::string& name,
                                 bool keepAddress);
    void RemoveDuplicateEntries();
    // Runs RebuildRoutingData, then copies the records of the groups in the
    // filter (every record when it is empty).
    void GetGroupLinks(const std::vector<uint32_t>& filter, std::vector<GroupLinkRecord>& out);
    // The records as they stand, without the rebuild.
    void CopyGroupLinks(const std::vector<uint32_t>& filter, std::vector<GroupLinkRecord>& out) const;
    // -1 when the due time lies before the clock, else due time minus clock.
    int32_t GetTimeUntil(uint32_t dueTime) const;

    uint32_t GetClock() const { return m_Clock; }
    // Tests and the design side set the clock directly.
    void SetClock(uint32_t clock)
    {
        m_Clock = clock;
        m_CurrentTime.store(clock, std::memory_order_relaxed);
    }
    uint32_t GetGroupLinksDirty() const { return m_GroupLinksDirty; }
    void SetGroupLinksDirtyWord(uint32_t value) { m_GroupLinksDirty = value; }
    uint32_t GetSequenceState() const { return m_SequenceState; }
    void SetSequenceState(uint32_t value) { m_SequenceState = value; }

    // The router node an upload made from a design node (by id), or the id
    // itself when the upload did not map it. The map holds the conditions'
    // numbers of the upload in progress; the uploads of keys and schedules
    // read their condition references through it too.
    uint32_t TranslateNode(uint32_t id) const;

protected:
    // This container in the program's own router (its master copy); null when there is none.
    CXParent* MasterCopy() const;
    // In a copy of a router this program does not run only the copy of the
    // child goes: no notice to the routers, no change to send.
    void DeleteCopiedChild(uint32_t address, uint32_t reason);
    std::vector<std::unique_ptr<GroupLinkRecord>> m_GroupLinks;
    uint32_t m_GroupLinksDirty = 0;
    uint32_t m_ClockHundredths = 0;
    uint32_t m_SequenceState = 0;
    uint32_t m_Clock = 0;
    // Design node id -> router node id, filled during an upload.
    std::map<uint32_t, uint32_t> m_UploadTranslation;
};
