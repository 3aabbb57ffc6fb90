#pragma once
// The "Properties Apply" worker: the one thread that writes the edits of the
// properties view to the selected nodes. For every changed item it converts
// the item's text back into the property's raw value and gives that value to
// every selected node, then lets each node send its changed fields to its
// router and tells the application once that changes were applied. It never
// touches a window: questions go through the user dialogs, and the end of a
// pass is reported through a hook that the view posts to its own thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/Event.h"
#include "ui/properties/PropertiesViewModel.h"

class CProgressInfo;
class CXNode;
class CXTPPropertyGridItem;

class CPropertiesApplyWorker {
public:
    // Categories whose values go to the diagnostics writer and reader; a pass
    // that writes them sends nothing to the routers.
    static constexpr uint32_t kCaptureFilterKey = 746;
    static constexpr uint32_t kDisplayFilterKey = 779;
    // Bit of a SetProperty result: the node refused the value.
    static constexpr uint32_t kValueRefused = 0x10000;
    // Bit of a SetProperty result: the write was inconsistent.
    static constexpr uint32_t kWriteFault = 0x2;
    // Language texts of the refusal message.
    static constexpr uint32_t kRefusalTitleTextId = 1514;
    static constexpr uint32_t kRefusalTextId = 1517;
    // Language texts naming the pass's two steps in the status bar.
    static constexpr uint32_t kSavingTextId = 1497;
    static constexpr uint32_t kSendingTextId = 484;
    // How long the full bar stays shown after the nodes were updated.
    static constexpr uint32_t kFullBarMs = 100;

    struct Hooks {
        // After the nodes' hardware update, under the application root's lock
        // "m_csAppRoot" (the root is null when there is none).
        std::function<void(CXNode* appRoot)> changesApplied;
        // The pass has ended (on the worker thread); the view rebuilds and
        // then calls ClearApplying.
        std::function<void()> passEnded;
    };

    CPropertiesApplyWorker(CPropertiesViewModel& model, Hooks hooks);
    ~CPropertiesApplyWorker();
    CPropertiesApplyWorker(const CPropertiesApplyWorker&) = delete;
    CPropertiesApplyWorker& operator=(const CPropertiesApplyWorker&) = delete;

    // Starts the thread; false (logged) when it could not be started.
    bool Start();
    // Ends the thread and waits for it.
    void Stop();
    bool IsRunning() const { return m_Thread.joinable(); }

    // Asks for a write pass; false while a pass is running (its edits are
    // being written) or when the thread is not running.
    bool SignalApply();
    // From the worker's start of writing until the view has rebuilt after it.
    bool IsApplying() const { return m_bApplying.load(std::memory_order_acquire); }
    // A pass was asked for and has not yet ended (it may not have begun).
    bool IsApplyPending() const { return m_bApplyRequested.load(std::memory_order_acquire) || IsApplying(); }
    void ClearApplying() { m_bApplying.store(false, std::memory_order_release); }

    // One write pass over the model's items; true when some node refused a
    // value. The thread runs it; it holds the view's lock throughout, except
    // around the refusal message.
    bool SaveChangesEx();

private:
    void ThreadProc();
    // Depth first over the items; noNodeUpdate is set when a diagnostics
    // filter category is among them.
    bool SaveChanges(const CPropertiesViewModel::Items& items, bool& noNodeUpdate, bool topLevel);
    bool ApplyGridItem(const CXTPPropertyGridItem& item);
    bool WritePropertyToSelectedNodes(uint32_t key, const std::vector<uint8_t>& value);
    void UpdateSelectedNodes();

    CPropertiesViewModel& m_Model;
    Hooks m_Hooks;
    // Index 0 ends the thread, index 1 asks for a pass; both manual-reset.
    platform::Event m_ExitEvent{true, false};
    platform::Event m_ApplyEvent{true, false};
    std::atomic<bool> m_bApplying{false};
    std::atomic<bool> m_bApplyRequested{false};
    // The progress record while this pass shows its steps in it; null when
    // another operation owns the record.
    CProgressInfo* m_pOwnProgress = nullptr;
    std::thread m_Thread;
};
