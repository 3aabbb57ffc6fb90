/*
 * Declares the adapter through which discovery reaches router nodes by plain CXNode pointers.
 */
#pragma once
// CDiscoRouterHost: discovery's access to the router nodes (CXDomain) and to
// the local node, installed at start-up.
#include "comms/DiscoRouterHost.h"

class CDiscoRouterHost : public IDiscoRouterHost {
public:
    CDiscoMsg GetLocalRecord() const override;
    void SetLocalInterface(IPv4 address, IPv4 subnetMask) override;
    bool IsLocalOnline() const override;
    uint32_t GetLocalStateBits() const override;
    void TraceLocalLostGroups() override;

    // The caller receives a raw pointer and has to allow for null.
    CXNode* MakeRouter(const CDiscoMsg& record, uint32_t address) override;
    // Check the result before using out, which is written only on success.
    bool GetRecord(const CXNode* router, CDiscoMsg& out) const override;
    // 0 can mean an exhausted count or a node that is no router.
    int GetIntegrity(const CXNode* router) const override;
    void SetIntegrity(CXNode* router, int count) override;
    void TakeRecord(CXNode* router, const CDiscoMsg& record) override;
    void SetWarningBit(CXNode* router, unsigned bit, bool on) override;
    // True only when every bit asked for is set.
    bool HasStateBits(const CXNode* router, uint32_t bits) const override;
    void SetStateBits(CXNode* router, uint32_t bits) override;
    void PointAtAppRoot(CXNode* router) override;
    int GetRouterClockOffset(const CXNode* router) const override;
    // The settings need to live only for the call as far as this class is concerned, which keeps
    // no reference to them.
    void ApplyNetworkSettings(CXNode* router, const NetworkSettings& settings) override;
};

// The process-wide host that the start-up installs.
CDiscoRouterHost& GetSystemDiscoRouterHost();
