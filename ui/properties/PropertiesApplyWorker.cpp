/*
 * Runs write passes on one worker thread that waits on two events, one to leave and one to begin a
 * pass. A pass walks the model's items, converts each changed one to raw bytes, sets them on the
 * live selected nodes and then, unless a diagnostics filter was among the items, updates the
 * nodes' hardware. The applying state outlasts the pass: it holds until ClearApplying is called,
 * and requests made meanwhile are turned down. The view's lock is the outermost one; the global,
 * root and node locks are taken inside it.
 */
#include "ui/properties/PropertiesApplyWorker.h"

#include <system_error>
#include <utility>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/UserDialogs.h"
#include "model/PropertyDefinitions.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "platform/Thread.h"
#include "system/SysXRoot.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

constexpr const char* kModule = "PropertiesView";
constexpr uint32_t kNoKey = 0xFFFFFFFFu;
constexpr DiagnosticsFeatureWord kApplyFeature = DF_UI | 0x8000;

bool IsDiagnosticsFilterKey(uint32_t key)
{
    return key == CPropertiesApplyWorker::kCaptureFilterKey || key == CPropertiesApplyWorker::kDisplayFilterKey;
}

} // namespace

CPropertiesApplyWorker::CPropertiesApplyWorker(CPropertiesViewModel& model, Hooks hooks)
    : m_Model(model), m_Hooks(std::move(hooks))
{
}

CPropertiesApplyWorker::~CPropertiesApplyWorker()
{
    // A std::thread destroyed while joinable ends the program, and the thread uses the events,
    // hooks and model reference of this object, so it has to be gone before the members are.
    Stop();
}

bool CPropertiesApplyWorker::Start()
{
    if (m_Thread.joinable())
        return true;
    try {
        // When the constructor throws, m_Thread stays non-joinable, so IsRunning and SignalApply
        // go on answering false.
        m_Thread = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error& error) {
        DIAG_LOG(kApplyFeature, DL_ERROR, 0, "MyCreateThread - failure - gle: %u\n",
                 static_cast<unsigned>(error.code().value()));
        return false;
    }
    return true;
}

void CPropertiesApplyWorker::Stop()
{
    if (!m_Thread.joinable())
        return;
    // The event is looked at only between passes, so the join waits for a running pass to finish,
    // its refusal message included. The caller must not hold the view's lock here, since that pass
    // may need it.
    m_ExitEvent.Set();
    m_Thread.join();
}

bool CPropertiesApplyWorker::SignalApply()
{
    if (!m_Thread.joinable()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (IsApplying())
        return false;
    // The flag goes up before the event. The other way round, the worker could wake and clear the
    // flag first, and it would then stay set with no pass to come.
    m_bApplyRequested.store(true, std::memory_order_release);
    m_ApplyEvent.Set();
    return true;
}

void CPropertiesApplyWorker::ThreadProc()
{
    platform::NameThread(platform::CurrentThreadId(), "Properties Apply");
    platform::Event* events[] = {&m_ExitEvent, &m_ApplyEvent};
    for (;;) {
        const int signalled = platform::WaitForAnyEvent(events, 2, platform::kInfinite);
        if (signalled == platform::kWaitTimeout)
            continue;
        if (signalled == 0)
            return;
        // The apply event is still set here, so the next wait returns at once; the short sleep
        // keeps this from spinning, and the exit event is still noticed.
        if (IsApplying()) {
            // The view has not rebuilt since the last pass; it asks again then.
            platform::SleepMs(10);
            continue;
        }
        // Applying is set before the request is cleared, so that IsApplyPending, which reads them
        // in the opposite order, finds no gap between the two.
        m_bApplying.store(true, std::memory_order_release);
        m_bApplyRequested.store(false, std::memory_order_release);
        SaveChangesEx();
        // The event is manual-reset; left set, it would start another pass as soon as the applying
        // state is cleared. The reset comes before the hook, because a request made once the view
        // has rebuilt would otherwise be wiped.
        m_ApplyEvent.Reset();
        if (m_Hooks.passEnded)
            m_Hooks.passEnded();
    }
}

bool CPropertiesApplyWorker::SaveChangesEx()
{
    CExLock& viewLock = m_Model.GetLock();
    viewLock.Lock("CPropertiesView::SaveChangesEx", -1);
    CProgressInfo& progress = GetProgressInfo();
    const uint32_t nodeCount = m_Model.GetNodeCount();
    // A pass that finds no long operation running shows its own; one that
    // runs beside another (the system root, the diagnostics node) leaves that
    // one's record alone.
    m_pOwnProgress = progress.IsBusy() ? nullptr : &progress;
    // With 12 top-level items and 3 nodes the limit is 36, and SaveChanges adds 3 for each of the
    // 12 items.
    if (m_pOwnProgress != nullptr)
        m_pOwnProgress->StartWithLimit(kSavingTextId, static_cast<uint32_t>(m_Model.GetItems().size()) * nodeCount);
    bool noNodeUpdate = false;
    const bool refused = SaveChanges(m_Model.GetItems(), noNodeUpdate, true);
    if (refused) {
        // One message per pass, shown without the view's lock so that the
        // main thread can repaint the grid meanwhile.
        viewLock.Unlock();
        GetUserDialogs().Ask(GridItemText::Lang(kRefusalTextId), GridItemText::Lang(kRefusalTitleTextId),
                             DialogIcon::Warning, DB_OK, DA_OK);
        viewLock.Lock("CPropertiesView::SaveChangesEx", -1);
    }
    // A refusal does not stop the update: other values, or other nodes, may have taken their
    // edits, and these still have to be sent.
    if (!noNodeUpdate) {
        if (m_pOwnProgress != nullptr)
            m_pOwnProgress->StartWithLimit(kSendingTextId, nodeCount);
        UpdateSelectedNodes();
        if (m_pOwnProgress != nullptr) {
            m_pOwnProgress->SetValue(m_pOwnProgress->GetLimit());
            // The full bar stays a moment before the status bar takes it away.
            platform::SleepMs(kFullBarMs);
        }
        // This lock stays held through the notification and the changesApplied hook, so the hook
        // must not wait for a thread that needs it.
        CCSLockGuard appRoot(&CXNode::GetAppRootLock(), "CPropertiesView::SaveChangesEx:4");
        CXNode* root = CXNode::GetAppRoot();
        if (auto* systemRoot = dynamic_cast<CSysXRoot*>(root))
            systemRoot->NotifyChangesHaveBeenApplied(false);
        else
            ReportAssert(kModule, __LINE__);
        if (m_Hooks.changesApplied)
            m_Hooks.changesApplied(root);
    } else if (m_pOwnProgress != nullptr) {
        m_pOwnProgress->Reset();
        m_pOwnProgress->SetState(PS_Idle);
    }
    m_pOwnProgress = nullptr;
    viewLock.Unlock();
    return refused;
}

void CPropertiesApplyWorker::UpdateSelectedNodes()
{
    // The locks nest from wide to narrow: global, root, then one node at a time. Code that takes
    // them in another order can deadlock with a pass.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::SaveChangesEx:1");
    CXNode* root = CXNode::GetAppRoot();
    CCSLockGuard rootLock(root != nullptr ? root->GetLock() : nullptr, "CPropertiesView::SaveChangesEx:2");
    for (CXNode* node : m_Model.GetSelection().LiveNodes()) {
        // Design-only nodes skip the hardware step but still lose NeverSet and advance the bar.
        if (!node->HasFlag(CXNode::DesignOnly)) {
            CCSLockGuard nodeLock(node->GetLock(), "CPropertiesView::SaveChangesEx:3");
            node->UpdateHardware(true, true);
            node->IsConsistent();
        }
        node->SetFlag(CXNode::NeverSet, false);
        if (m_pOwnProgress != nullptr)
            m_pOwnProgress->IncrementValue(1);
    }
}

bool CPropertiesApplyWorker::SaveChanges(const CPropertiesViewModel::Items& items, bool& noNodeUpdate, bool topLevel)
{
    bool refused = false;
    for (const auto& item : items) {
        // Tested before the hidden and changed checks, so a top-level filter item turns off the
        // node update even when it is hidden or unedited.
        if (IsDiagnosticsFilterKey(item->GetID()))
            noNodeUpdate = true;
        // A hidden item hides its whole subtree: edits in its children are not written either.
        if (!item->IsHidden()) {
            if (!item->GetChildren().empty()) {
                // Only the top level decides whether the nodes are updated.
                bool nested = false;
                refused |= SaveChanges(item->GetChildren(), nested, false);
            }
            // Children are written before their parent, so where both changed, the parent's value
            // comes last. The |= still evaluates the call after an earlier refusal, so one refused
            // value does not hold back the rest.
            if (item->IsValueChanged() && item->GetID() != kNoKey)
                refused |= ApplyGridItem(*item);
        }
        // The bar counts the top-level items for every node (their children
        // within them), so that it fills as the pass goes and not before.
        if (topLevel && m_pOwnProgress != nullptr)
            m_pOwnProgress->IncrementValue(m_Model.GetNodeCount());
    }
    return refused;
}

bool CPropertiesApplyWorker::ApplyGridItem(const CXTPPropertyGridItem& item)
{
    // A part of a value without a key of its own writes the value of the
    // nearest item above it that has one.
    const CXTPPropertyGridItem* source = &item;
    // For a changed part with key 0 below an item with key 300, the value of item 300 is converted
    // and written under key 300. Two changed parts of that item write it twice.
    while (source != nullptr && source->GetID() == 0)
        source = source->GetParentItem();
    if (source == nullptr || source->GetID() == kNoKey) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::vector<uint8_t> value;
    // A failed conversion is not a refusal: the item is skipped and does not bring up the refusal
    // message.
    if (!PropertyValueConverter::ToRawValue(*source, value))
        return false;
    return WritePropertyToSelectedNodes(source->GetID(), value);
}

bool CPropertiesApplyWorker::WritePropertyToSelectedNodes(uint32_t key, const std::vector<uint8_t>& value)
{
    if (value.empty()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // SaveChangesEx already holds this lock on the same thread, so the code depends on the lock
    // being recursive.
    CCSLockGuard lock(&m_Model.GetLock(), "CPropertiesView::WritePropertyToSelectedNodes");
    bool refused = false;
    m_Model.GetSelection().ForEachLiveNode("CPropertiesView::WritePropertyToSelectedNodes", [&](CXNode& node) {
        // The result is a set of bits tested separately: 0x10002 counts as a refusal and also
        // raises the assert. A refusal by one node does not keep the value from the following
        // ones.
        const uint32_t result = node.SetProperty(key, value.data(), GetPropertyDefinition(key));
        if ((result & kValueRefused) != 0) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "Unsupported Value in property %u", static_cast<unsigned>(key));
            refused = true;
        }
        if ((result & kWriteFault) != 0)
            ReportAssert(kModule, __LINE__);
    });
    return refused;
}
