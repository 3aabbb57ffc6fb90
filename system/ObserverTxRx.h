#pragma once
// CObserverTxRx: the transport root's observer of discovery. It turns
// discovery's notifications into the root's updates: the end of a discovery
// interval ages the integrity counts, a record of the own workgroup makes or
// refreshes the sender's node, a record of a router going offline zeroes its
// count. It runs on the notifying thread (discovery's).
#include <cstdint>

#include "foundation/Observer.h"

class CEth;
class CSubject;

class CObserverTxRx : public CObserver {
public:
    // Codes of discovery's notifications (low word).
    static constexpr uint32_t kDiscoIntervalEnd = 0x40000;      // ONT_DiscoIntervalEnd
    static constexpr uint32_t kWorkgroupMembership = 0x100000;  // ONT_WorkgroupMembership
    static constexpr uint32_t kRxdOfflineDisco = ONT_RxdOfflineDisco;

    explicit CObserverTxRx(CEth* root);
    ~CObserverTxRx() override;

    // The record codes are about the discovery node's last received record.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override {}

    const char* GetName() const { return "CObserverTxRx"; }

    // The subject of the discovery node; discovery installs its source at
    // start-up. Without one the observer is only registered.
    using DiscoSubjectSource = CSubject* (*)();
    static void SetDiscoSubjectSource(DiscoSubjectSource source);

private:
    void OnWorkgroupMembership();
    void OnRxdOfflineDisco();

    CEth* m_pRoot;
    CSubject* m_pDiscoSubject = nullptr;
};
