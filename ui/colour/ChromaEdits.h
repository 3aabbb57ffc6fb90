#pragma once
// The x and y edits of a chromaticity control's top-right corner: an "X" and
// a "Y" label, each beside a two-decimal edit limited to 0..1 whose partner
// is the other edit and which commits with the owner's message.
class CColorStaticST;
class CCtrlEditDouble;
class QWidget;

struct ChromaEdits {
    CColorStaticST* labelX = nullptr;
    CCtrlEditDouble* editX = nullptr;
    CColorStaticST* labelY = nullptr;
    CCtrlEditDouble* editY = nullptr;

    // The four children of owner, with their control ids.
    void Create(QWidget* owner, int editXId, int labelXId, int editYId, int labelYId, unsigned commitMessage);
    // Along the right edge of an owner that is width pixels wide.
    void Place(int width) const;
};
