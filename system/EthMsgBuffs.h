#pragma once
// The entries of the data link's transmit buffer: CBufferEntry carries what
// every entry has (the due time and the datagram prefix), CTxdMessageEntry
// one system message in wire form with the members still to acknowledge it.
#include <cstdint>
#include <memory>

#include "system/Destination.h"
#include "system/UdpPrefix.h"

class CBufferEntry {
public:
    CBufferEntry(const UdpPrefix& prefix, uint32_t timeout) : m_Timeout(timeout), m_Prefix(prefix) {}
    virtual ~CBufferEntry() = default;
    CBufferEntry(const CBufferEntry&) = delete;
    CBufferEntry& operator=(const CBufferEntry&) = delete;

    // Logs the entry with its address and sequence number.
    virtual void Trace() const = 0;

    // Tick count at which the entry is next due; 0 until it has been sent.
    uint32_t m_Timeout = 0;
    UdpPrefix m_Prefix; // host order
};

class CTxdMessageEntry : public CBufferEntry {
public:
    // Copies length bytes of message (wire form); a null message or a length
    // of 0 is reported and leaves the entry without a copy.
    CTxdMessageEntry(const UdpPrefix& prefix, uint32_t length, const uint8_t* message,
                     const CDestination& destination, uint32_t timeout);
    ~CTxdMessageEntry() override;

    void Trace() const override;

    const uint8_t* GetMessage() const { return m_pMessage.get(); }

    uint32_t m_Length = 0;
    uint32_t m_Retries = 0;
    CDestination m_Destination;

private:
    std::unique_ptr<uint8_t[]> m_pMessage;
};
