/*
 * Builds two labelled coordinate edits as children of one owner and places them by the owner's
 * width. Each edit names the other's id as its partner, and both commit with the same message.
 * Create has to run before Place, which reads the edit's width.
 */
#include "ui/colour/ChromaEdits.h"

#include <QString>

#include <string>

#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {
constexpr int kEditWidth = 70;
constexpr int kEditHeight = 18;
constexpr int kLabelSize = 18;
} // namespace

void ChromaEdits::Create(QWidget* owner, int editXId, int labelXId, int editYId, int labelYId, unsigned commitMessage)
{
    const auto makeEdit = [owner, commitMessage](int id, int partner) {
        auto* edit = new CCtrlEditDouble(owner);
        edit->SetControlId(id);
        edit->Init(2, std::string(), partner, true, 0.0, 1.0, std::string(), commitMessage);
        edit->setFixedSize(kEditWidth, kEditHeight);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    const auto makeLabel = [owner](int id, const char* text) {
        auto* label = new CColorStaticST(owner);
        label->SetControlId(id);
        label->setText(QString::fromUtf8(text));
        label->setFixedSize(kLabelSize, kLabelSize);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    editX = makeEdit(editXId, editYId);
    editY = makeEdit(editYId, editXId);
    labelX = makeLabel(labelXId, "X");
    labelY = makeLabel(labelYId, "Y");
}

void ChromaEdits::Place(int width) const
{
    // For an owner 400 wide, the label starts at 270 and the edit runs from 290 to 360, leaving 40
    // pixels on the right.
    const int e = editX->width();
    labelX->move(width - e - 60, 35);
    editX->move(width - e - 40, 35);
    labelY->move(width - e - 60, 66);
    editY->move(width - e - 40, 66);
}
