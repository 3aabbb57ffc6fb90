#pragma once
// The history view of a DALI line: each row's direction column also shows
// whether the frame went to or came from the line or this computer's
// interface, or was an event of the line. The five pictures are shared by
// all DALI history views: made with the first, deleted with the last. Main thread.
#include "ui/grids/HistoryUIView.h"

class CBitmapPainting;

class CHistoryUIViewDali : public CHistoryUIView {
    Q_OBJECT
public:
    explicit CHistoryUIViewDali(QWidget* parent = nullptr);
    ~CHistoryUIViewDali() override;

    // The row's picture in the direction column; null elsewhere, for a row
    // without an entry and without a log.
    CBitmapPainting* GetDataCellBitmap(int32_t col, int32_t row) override;
    void OnLanguageChange() override;

    // The shared picture of a resource; null while no DALI view lives or
    // when it could not be made.
    static CBitmapPainting* SharedBitmap(uint32_t resourceId);
};
