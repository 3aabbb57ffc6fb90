#pragma once
// The connect dialog's decisions without the window: the rows of the systems
// list, the row a typed name selects, the checks Connect makes in order, the
// connection options it stores and the notification bits it records on the
// notifying threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDisco;
class CWorkgroup;
class CXNode;

class CDlgGoOnlineState {
public:
    static constexpr uint32_t kCodeWorkgroups = 0x4;
    static constexpr uint32_t kCodeWorkgroupAdded = 0x800;
    static constexpr uint32_t kCodeNodeRemoved = 0x80;
    static constexpr uint32_t kCodeAdaptersChanged = 0x400000;
    static constexpr uint32_t kSyncTimeOption = 0x4;

    // One row of the systems list; node is the workgroup (or serial port) it shows.
    struct Row {
        std::string name;
        std::string routers;
        std::string kind;
        std::string firmware;
        CXNode* node = nullptr;
    };
    // The remembered router count of a workgroup (0 when none).
    using RememberedCount = std::function<uint32_t(const std::string& workgroupName)>;

    // The rows of the workgroups: only those whose every router runs at least
    // 5.0 (a workgroup without routers has none). Called under discovery's lock.
    static std::vector<Row> WorkgroupRows(const std::vector<CWorkgroup*>& workgroups, const RememberedCount& remembered);
    // Every workgroup discovery knows, taken under the global lock and discovery's.
    static std::vector<Row> DiscoveredRows(CDisco& disco, const RememberedCount& remembered);
    // "%u", or "%u/%u" when a remembered count is not 0 and differs.
    static std::string RoutersText(uint32_t found, uint32_t remembered);

    // The row the typed name selects: the row whose text equals it, else the
    // first whose text it begins with (letter case counts); none for an empty name.
    static std::optional<size_t> MatchRow(const std::vector<std::string>& rowTexts, const std::string& typed);

    // Connect is offered only when it can act: a name is typed and it picked a
    // row. reason: the text that says why it is not, 0 when the empty edit says so.
    static constexpr uint32_t kNoMatchText = 3416;
    struct ConnectOffer {
        bool enabled = false;
        uint32_t reason = 0;
        bool operator==(const ConnectOffer&) const = default;
    };
    static ConnectOffer OfferConnect(const std::string& typed, bool rowSelected);

    // A name Connect refuses: one holding a character a file name may not
    // hold, or "." and "..", which name folders, not a system's own one.
    static bool IsRefusedName(const std::string& name);
    // The refusal's content: text 855, every refused character, text 856.
    static std::string InvalidNameText();

    // What Connect knows of the selected system.
    struct ConnectFacts {
        std::string name;
        bool standAlone = false;
        bool topAccessLevel = false;
        // The first member router's firmware word (0 without routers).
        uint32_t firmware = 0;
        bool canGoOnline = true;
        uint32_t foundRouters = 0;
        uint32_t rememberedRouters = 0;
    };
    // The messages and questions Connect puts: instruction, content; questions answer yes.
    class IPrompts {
    public:
        virtual ~IPrompts() = default;
        virtual void Tell(uint32_t instruction, const std::string& content) = 0;
        virtual bool Ask(uint32_t instruction, const std::string& content) = 0;
        virtual void Notify(uint32_t kind, const std::string& text) = 0;
    };
    // The checks of Connect in order; true when the dialog may end with OK.
    static bool CheckConnect(const ConnectFacts& facts, IPrompts& prompts);

    // The DALI discovery choice of the stand-alone mode: four radio buttons and a box.
    enum DiscoveryControl : uint32_t {
        kNoDiscovery = 1273,
        kSimpleDiscovery = 1707,
        kPhilipsDiscovery = 1708,
        kFastPhilipsDiscovery = 1709,
        kWithDiscovery = 1711,
    };
    static constexpr DiscoveryControl kDiscoveryRadios[] = {kNoDiscovery, kSimpleDiscovery, kPhilipsDiscovery,
                                                            kFastPhilipsDiscovery};
    // The radio checked when the dialog opens with the profile's type; none
    // for a type the radios do not show.
    static std::optional<DiscoveryControl> RadioForType(uint32_t type);
    // The discovery type after a click on the control (checked: its state then).
    static uint32_t TypeForControl(DiscoveryControl control, bool checked);

    // The options of the connection into the run-time options and the profile.
    static void SaveConnectionOptions(bool syncTime, bool overVpn);

    // On the notifying thread: records the codes the dialog acts on. A
    // removed node is not trusted from the payload: every use of a listed
    // node asks the node registry first.
    void RecordNotification(uint32_t low);
    // On the main thread: the codes recorded since the last call.
    uint32_t TakeCodes();

private:
    std::atomic<uint32_t> m_Codes{0};
};
