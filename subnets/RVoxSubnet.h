#pragma once
// CRVoxSubnet: the RVox serial dimming bus of a router. The router runs the
// bus; the program holds its model: up to 252 module channels (64 under a
// router of kind 4) as CRVoxDE children, the bus settings of field 3 and an
// output image of what every channel was last told, for display and
// simulation.
//
// Field 3: byte 0 the channel count, byte 1 a bus value shown as a state,
// bytes 2-3 reserved.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/RVoxSubnetInterface.h"
#include "subnets/XSubNet.h"

class CRVoxSubnet : public CXSubNet, public IRVoxSubnet {
public:
    static constexpr unsigned kSettingsField = 3;
    static constexpr uint8_t kChannelCount = 252;
    static constexpr uint8_t kSmallRouterChannelCount = 64;
    // The router kind whose bus carries the smaller number of channels.
    static constexpr uint32_t kSmallRouterKind = 4;

    CRVoxSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CRVoxSubnet() override;

    uint8_t GetChannelCount() const { return GetSettingsByte(0); }
    uint8_t GetBusValue() const { return GetSettingsByte(1); }
    // The tick count at construction minus a minute: the first refresh is due at once.
    uint64_t GetLastRefreshTick() const { return m_LastRefreshTick; }

    // ---- The output image ------------------------------------------------------------------
    bool WriteOutputImage(uint32_t channel, uint8_t percent, uint8_t fadeSeconds) override;
    uint8_t GetImageOutput(uint32_t channel) const { return channel < kImageChannels ? m_Output[channel] : 0; }
    uint8_t GetImageFade(uint32_t channel) const { return channel < kImageChannels ? m_Fade[channel] : 0; }
    bool IsImageChannelChanged(uint32_t channel) const
    {
        return channel < kImageChannels && m_Changed[channel] != 0;
    }
    bool IsImageChanged() const { return m_ImageChanged != 0; }
    // The image has been taken: every changed mark cleared.
    void ClearImageChanges();

    // Channels (not of kind 64 for communication errors) that carry the flag.
    uint32_t CountChannelsWithFlag(uint16_t flag) const;

    // ---- Node operations -------------------------------------------------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    void DestructorHelper(bool fromDestructor);
    size_t GetMemorySize() const override;
    uint32_t GetNodeStatus() const override;
    bool IsRVoxNode() const override { return true; }
    uint32_t GetMaxChildren() const override { return GetChannelCount(); }
    bool SupportsHistory() const override { return true; }
    void SetParent(CXParent* parent) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    bool MatchesSearchText(const std::string& text) const override;
    bool GetToolTipText(bool skip, std::string& out) const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    // The bus asks for its own fields only: a recursive request is refused.
    void RequestFields(uint16_t mask, uint32_t context) override;
    void SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c) override;
    std::unique_ptr<CLogDE> CreateHistoryLog(const std::string& name) override;

private:
    uint8_t GetSettingsByte(unsigned index) const;

    uint64_t m_LastRefreshTick = 0;
    uint8_t m_ImageChanged = 0;
    std::array<uint8_t, kImageChannels> m_Output{};
    std::array<uint8_t, kImageChannels> m_Fade{};
    std::array<uint8_t, kImageChannels> m_Changed{};
    uint8_t m_Flag = 0;
};
