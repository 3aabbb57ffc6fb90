#pragma once
// What the insert-node dialog shows and decides, apart from its window: the
// counts of the parent, its free places and free addresses, the texts by the
// product's family, the switch between whole devices and single channels, and
// whether OK may close with the count entered.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CProductInfo;
class CXParent;

// What the dialog reads of the parent node.
struct InsertParentFacts {
    uint32_t childCount = 0;
    uint32_t addressRangeEnd = 0;
    // The first free address of the product's family.
    uint32_t firstFreeAddress = 0;
    // Added to an address when it is shown (0 for the roots, 1 for most parents).
    uint32_t displayBase = 1;
    // The addresses below the range end that hold no child, in order.
    std::vector<uint32_t> freeAddresses;
    // Where nodes start without an address list: the parent's local address
    // advanced to a free one.
    uint32_t localStart = 0;

    // Reads the parent under the node lock.
    static InsertParentFacts Read(CXParent& parent, int32_t family);
};

class DlgInsertNodeState {
public:
    static constexpr uint32_t kHelpTopic = 13;
    static constexpr std::size_t kMaxDescription = 100;
    // The profile's limit of a kind (key, default).
    using LimitReader = std::function<uint32_t(const char* key, uint32_t defaultValue)>;

    enum class OkAnswer { Accept, CountZero, TooMany };

    // product may be null (an assertion report; the dialog goes on with the
    // texts of other families). The limit reader defaults to the machine profile.
    DlgInsertNodeState(const InsertParentFacts& parent, const CProductInfo* product, LimitReader limits = {});

    // The parent's free places for nodes of the family: the profile's limit for
    // routing entries, conditions and schedules, else the address range's end,
    // less the children present; never below 0.
    static uint32_t FreePlaces(int32_t family, uint32_t childCount, uint32_t addressRangeEnd,
                               const LimitReader& limits);

    std::string Caption() const;
    std::string Prompt() const;
    std::string CountsText() const;
    std::string DescriptionLabel() const;
    std::string AddressLabel() const;
    std::string CountLabel() const;
    std::string SingleChannelsText() const;
    std::string WholeDevicesText() const;

    bool ShowsAddressList() const { return m_showAddressList; }
    bool ShowsInsertAs() const { return m_channelsPerDevice > 1; }
    // The list's entries: the shown number and the address, and the entry selected at first (-1: none).
    const std::vector<std::pair<std::string, uint32_t>>& AddressEntries() const { return m_addressEntries; }
    int InitialAddressIndex() const { return m_initialAddressIndex; }

    uint32_t Count() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    bool InsertsWholeDevices() const { return m_wholeDevices; }
    uint32_t ChannelsPerDevice() const { return m_channelsPerDevice; }
    // The radios: a count of 1 becomes the channels per device, and back.
    void ChooseSingleChannels();
    void ChooseWholeDevices();

    // OK with the parent as it is now: the count must be at least 1 and fit the
    // free places (the count as entered, not multiplied); when accepted the
    // description (first 100 characters) and the start address are kept.
    // selectedAddress: the list entry's address, ignored without the list.
    OkAnswer Ok(const InsertParentFacts& parentNow, const std::string& description, uint32_t selectedAddress);

    // The nodes to insert: count times the channels per device for whole devices.
    uint32_t GetInsertCount() const;
    const std::string& GetDescription() const { return m_description; }
    uint32_t GetStartAddress() const { return m_startAddress; }
    const std::string& InitialDescription() const { return m_initialDescription; }

private:
    int32_t m_family;
    std::string m_productName;
    bool m_hasProduct;
    LimitReader m_limits;
    uint32_t m_childCount;
    uint32_t m_freePlaces;
    uint32_t m_channelsPerDevice = 1;
    bool m_showAddressList = true;
    bool m_wholeDevices = false;
    uint32_t m_count = 1;
    std::vector<std::pair<std::string, uint32_t>> m_addressEntries;
    int m_initialAddressIndex = -1;
    std::string m_initialDescription;
    std::string m_description;
    uint32_t m_startAddress = 0;
};
