/*
 * Shows a direction picture in the rows of a DALI history grid. The views share one set of
 * pictures: the first view constructed loads them and the last one destroyed releases them. A cell
 * request reads the row's bytes from the log under lock, lets HistoryViewRules turn them into a
 * resource id, and looks up the shared picture for that id.
 */
#include "ui/grids/HistoryUIViewDali.h"

#include <array>
#include <memory>
#include <new>

#include "devices/HistoryBaseDE.h"
#include "foundation/ByteBag.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/XNode.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/HistoryPictures.h"
#include "ui/grids/HistoryViewRules.h"

namespace {
constexpr const char* kModule = "HistoryUIViewDali";

constexpr std::array<uint32_t, 5> kResources = {
    HistoryViewRules::kToComputerPicture, HistoryViewRules::kComputerSendingPicture,
    HistoryViewRules::kToDevicesPicture, HistoryViewRules::kDevicesSendingPicture,
    HistoryViewRules::kInformationPicture};

// The shared pictures and the number of live DALI views; main thread only.
std::array<std::unique_ptr<CBitmapPainting>, kResources.size()> g_bitmaps;
int g_liveViews = 0;

void LoadSharedBitmaps()
{
    for (size_t i = 0; i < kResources.size(); ++i) {
        // Each picture has its own try block, so one failure does not stop the rest from loading.
        // The slot is filled only after LoadImage returns, which leaves a failed picture null.
        try {
            auto bitmap = std::make_unique<CBitmapPainting>();
            bitmap->LoadImage(CHistoryPictures::Load(kResources[i]), kResources[i]);
            g_bitmaps[i] = std::move(bitmap);
        } catch (const std::bad_alloc&) {
            ReportAssert(kModule, 25 + static_cast<int>(i));
        } catch (const CBitmapDC::BitmapDCError&) {
            // A picture that cannot be made stays absent: its rows show none.
            ReportAssert(kModule, 25 + static_cast<int>(i));
        }
    }
}
} // namespace

CHistoryUIViewDali::CHistoryUIViewDali(QWidget* parent) : CHistoryUIView(parent)
{
    if (g_liveViews++ == 0)
        LoadSharedBitmaps();
}

CHistoryUIViewDali::~CHistoryUIViewDali()
{
    if (--g_liveViews == 0)
        for (auto& bitmap : g_bitmaps)
            bitmap.reset();
}

CBitmapPainting* CHistoryUIViewDali::SharedBitmap(uint32_t resourceId)
{
    for (size_t i = 0; i < kResources.size(); ++i)
        if (kResources[i] == resourceId)
            return g_bitmaps[i].get();
    return nullptr;
}

CBitmapPainting* CHistoryUIViewDali::GetDataCellBitmap(int32_t col, int32_t row)
{
    if (col != HistoryViewRules::kPictureColumn)
        return nullptr;
    uint32_t picture = 0;
    {
        // The global lock comes first because LogLocked needs it and it keeps the log alive; the
        // log's own lock then covers the entry. Only the picture id leaves this block, so the
        // entry pointer is never used unlocked.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIViewDali::GetDataCellBitmap");
        const CHistoryBaseDE* log = LogLocked();
        if (log == nullptr)
            return nullptr;
        CCSLockGuard own(log->GetLock(), "CHistoryUIViewDali::GetDataCellBitmap");
        const ByteBagEntry* entry = log->GetEntry(row);
        picture = entry != nullptr ? HistoryViewRules::DaliCellPicture(col, entry->bytes, entry->byteCount) : 0;
    }
    return picture != 0 ? SharedBitmap(picture) : nullptr;
}

void CHistoryUIViewDali::OnLanguageChange()
{
    CHistoryUIView::OnLanguageChange();
}
