#pragma once
// The discovery node's observer of the network settings: when the adapters
// were enumerated anew, the node rebuilds its per-adapter sockets.
#include <cstdint>

#include "foundation/Observer.h"

class CDisco;

class CObserverDisco : public CObserver {
public:
    explicit CObserverDisco(CDisco& disco);
    ~CObserverDisco() override;

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override {}

private:
    CDisco& m_Disco;
};
