#include "comms/ObserverDisco.h"

#include "comms/Disco.h"
#include "comms/NetworkSettings.h"

CObserverDisco::CObserverDisco(CDisco& disco) : m_Disco(disco) {}

CObserverDisco::~CObserverDisco() = default;

void CObserverDisco::ObserverNotify(uint32_t low, uint32_t high, void* /*payload*/)
{
    if (low == ONT_NetworkAdaptersChanged && high == 0)
        m_Disco.RebuildNICSockets();
}
