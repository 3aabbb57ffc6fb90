#pragma once
// The upload pane's operations: a design opened into the upload root is
// matched with the application root, pairs of design and live nodes are
// matched, unmatched and uploaded, missing nodes are created on the routers
// and the whole design is uploaded under one time stamp. The decisions and
// sequences live here, free of windows; the main frame hands in what its
// trees show and does what this asks of a window (IUploadFrame).
//
// The tests and the main-thread operations run on the main thread. The two
// worker bodies run on the "UploadCreate" thread: everything they need of a
// window goes through the frame, which does it on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "ui/shell/TaskDialogStyle.h"

class CSysXRoot;
class CXNode;

// Which tree has the keyboard focus.
enum class UploadFocus { Other, UploadTree, DeviceTree };

// What the operations read of the frame at the moment they are asked.
struct UploadCommandState {
    bool progressBusy = false; // the progress record is neither idle nor finished
    uint32_t optionBits = 0;   // of the application state
    int32_t liveApplicationMode = 0;
    CSysXRoot* appRoot = nullptr;
    CSysXRoot* uploadRoot = nullptr;
    bool hasDeviceTree = false;
    bool hasUploadTree = false;
    // Each tree's single selected node; null when it has not exactly one.
    CXNode* liveSelection = nullptr;
    CXNode* designSelection = nullptr;
    UploadFocus focus = UploadFocus::Other;
};

class IUploadFrame {
public:
    virtual ~IUploadFrame() = default;
    // A task message box or dialog and its answer id. Called from any thread
    // holding no lock of the model; the frame shows it on the main thread.
    virtual int32_t ShowTask(const TaskDialogSpec& spec) = 0;
    // The device tree (else the upload tree) shows the node: made visible
    // without selecting it; with select also selected alone unless it is
    // selected already. Any thread, under the global system lock; the frame
    // does it on the main thread when the node is still there.
    virtual void ShowNodeInTree(CXNode* node, bool deviceTree, bool select) = 0;
    // The frame repaints. Any thread.
    virtual void Repaint() = 0;
    // The wait cursor on or off; main thread.
    virtual void SetWaitCursor(bool on) = 0;
    virtual void ClearDeviceTreeSelection() = 0;
    // Main thread.
    virtual bool IsLocalNodeLive() = 0;
    // The owner window handed to the model's own questions.
    virtual void* OwnerWindow() = 0;
    // A worker ended; any thread.
    virtual void WorkerFinished() {}
};

class CUploadOperations {
public:
    static constexpr uint32_t kOptionUploadingDesign = 0x400;
    static constexpr uint32_t kOptionWorker = 0x40000;
    static constexpr uint32_t kOptionSyncVerifyAllowed = 0x1000000;
    static constexpr uint32_t kOptionConverted = 0x80000;
    static constexpr uint32_t kChangedFlag = 0x400000; // a root's unsaved-changes flag
    static constexpr const char* kWorkerName = "UploadCreate";

    explicit CUploadOperations(IUploadFrame& frame);
    // Waits for a worker that still runs.
    ~CUploadOperations();
    CUploadOperations(const CUploadOperations&) = delete;
    CUploadOperations& operator=(const CUploadOperations&) = delete;

    // ---- Tests (main thread, under the global system lock) --------------
    // The design and live node of the selected pair (each null without a
    // single selection); false when there is no pair that may be uploaded.
    static bool GetSelectedUploadPair(const UploadCommandState& state, CXNode*& design, CXNode*& live);
    static bool CanExecuteFileCommand(uint32_t id, const UploadCommandState& state);
    // 0 refused, 1 allowed, 2 allowed once the ancestors are matched; the
    // reasons of a refusal are appended to message when one is given.
    static uint32_t CheckUpload(uint32_t id, CXNode* first, CXNode* second, std::string* message);

    // ---- Operations (main thread; each takes the global lock itself) ---
    void UploadPair(CXNode* target, CXNode* source, CSysXRoot* appRoot, CSysXRoot* uploadRoot);
    void UploadOneNode(CXNode* live, CXNode* design);
    // Matches the unmatched ancestors top-down, then a with b. Under the global lock.
    static bool MatchParents(CXNode* a, CXNode* b);
    void UploadSelectedPair(const UploadCommandState& state);
    void UploadRoots(CSysXRoot* appRoot, CSysXRoot* uploadRoot);
    void UploadSelectedNode(const UploadCommandState& state);
    void UnmatchSelectedPair(const UploadCommandState& state);
    void ResetUploadState(bool ask, CSysXRoot* appRoot, CSysXRoot* uploadRoot);
    void MatchRoots(CSysXRoot* appRoot, CSysXRoot* uploadRoot);
    // The drag of a design node onto a live node, given by their object
    // references; modifierHeld: Ctrl (or Shift) was held at the drop.
    void OnUpload(uint32_t liveRef, uint32_t designRef, bool modifierHeld);
    // Shows the node's matched node in the other tree.
    void ShowMatchedNodeInOtherTree(CXNode* node);

    // ---- Workers --------------------------------------------------------
    // Starts the "UploadCreate" thread for 51711 (the design node that the
    // reference names creates its missing nodes) or 51712 (the whole design).
    // False when it could not start or a worker runs already.
    bool StartCreateWorker(uint32_t designRef);
    bool StartWholeDesignWorker(CSysXRoot* appRoot, CSysXRoot* uploadRoot);
    // The whole-design upload, as the worker runs it (any thread but one
    // holding the global lock); localNodeLive picks the question's text.
    void UploadWholeDesign(CSysXRoot* appRoot, CSysXRoot* uploadRoot, bool localNodeLive);
    void CreateSelectedNode(uint32_t designRef);
    bool IsWorkerRunning() const;
    void JoinWorker();

    // The upload matched flag: a design node was paired with a live node by an id swap.
    static bool IsUploadMatched() { return s_UploadMatched.load(); }
    static void SetUploadMatched(bool on) { s_UploadMatched.store(on); }

    // The notification that a design was uploaded names the system shown: the
    // notifications are given the application root's name through this.
    static void InstallSystemNameSource();

    // A language text, a command's caption without its tip and mnemonic marks.
    static std::string Text(uint32_t id);
    static std::string Title(uint32_t id);

private:
    int32_t Box(uint32_t title, uint32_t instruction, std::string content, uint32_t style);
    bool StartWorker(std::function<void()> body);
    static void ResetRootUploadState(CSysXRoot* root, bool fields);
    // The state with the selections that have gone since it was taken left out.
    static UploadCommandState Alive(UploadCommandState state);

    IUploadFrame& m_Frame;
    std::thread m_Worker;
    std::atomic<bool> m_bWorkerRunning{false};
    static std::atomic<bool> s_UploadMatched;
};
