#pragma once
// The decisions of the firmware-upgrade dialog, without a window: which
// routers are upgraded, whether the chosen file is a flashable image, and the
// upgrade of one router after the other (its discovery record read afresh,
// the FTP password chosen by its firmware band, the image sent into its
// "flashable" folder, then the router restarted with its boot loader, which
// flashes it). A router that fails is told with its reason and the next one
// goes on; a cancel leaves the routers not yet started as they are.
//
// UpgradeNextRouter runs on a worker thread while the window reads Rows():
// the rows are guarded by a mutex of their own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CDiscoMsg;
class CXNode;

class CDlgFirmwareUpgradeModel {
public:
    enum class FileCheck { Ok, Missing, Unreadable, Empty, TooLarge, NotFlashable };
    enum class State { Waiting, Sending, Done, Failed, Cancelled };

    struct Row {
        CXNode* node = nullptr;
        uint32_t address = 0; // host order
        std::string name;
        std::string version;
        State state = State::Waiting;
        // The language text of the state or of the reason it failed.
        uint32_t textId = 0;
    };

    // Sends a discovery configuration message (the router's own record with
    // the command set); false when it could not be sent.
    using SendRecord = std::function<bool(CDiscoMsg&)>;

    // The boot-header form: 33 bytes before the image, ending with its length.
    static constexpr size_t kBootHeaderSize = 33;
    // The flash regions of an image together (0x50200000 to 0x50800000) and its header.
    static constexpr uint64_t kMaxFileBytes = 0x00600000 + kBootHeaderSize;
    // The router's folder that its boot loader flashes from.
    static constexpr const char* kRemoteFolder = "flashable";
    static constexpr uint16_t kRestartWithBootLoader = 62;

    // The routers of the list that are still registered routers; send is the
    // discovery's own sending unless a test gives another.
    explicit CDlgFirmwareUpgradeModel(const std::vector<CXNode*>& routers, SendRecord send = {});

    static FileCheck CheckFile(const std::string& path);
    // The language text that tells a failed check; 0 for Ok.
    static uint32_t FileCheckTextId(FileCheck check);
    // The boot header an image of the length gets (for tests and tools).
    static std::string BootHeader(uint32_t imageLength);

    // Checks the file and keeps it for the upgrade when it passes.
    FileCheck SetFile(const std::string& path);
    const std::string& File() const { return m_file; }
    bool CanStart() const { return !m_file.empty() && !m_started; }

    // Upgrades the next waiting router; false when none is left (every row
    // then has its outcome) or the upgrade was cancelled.
    bool UpgradeNextRouter();
    // Stops after the step under way; the routers not yet started are marked cancelled.
    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel.load(); }

    std::vector<Row> Rows() const;
    size_t CountIn(State state) const;

    // The routers' FTP port (tests serve another one).
    void SetPort(uint16_t port) { m_port = port; }

private:
    void SetState(size_t index, State state, uint32_t textId);
    void CancelWaiting();

    mutable std::mutex m_mutex;
    std::vector<Row> m_rows;
    SendRecord m_send;
    std::string m_file;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_started{false};
    uint16_t m_port = 21;
};
