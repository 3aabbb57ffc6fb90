/*
 * Stores each line's two colours in data roles of its list item and paints the lines through a
 * delegate of its own. AddLine writes the roles, and LineOf gathers text and roles back into a
 * ColourLine, both for painting and for GetLine.
 */
#include "ui/kit/ColourListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "ColourListBox";

constexpr int kTextColourRole = Qt::UserRole + 1;
constexpr int kBackColourRole = Qt::UserRole + 2;
constexpr int kTextIndent = 5;

QColor FromRgb(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }

ColourLine LineOf(const QModelIndex& index)
{
    // A colour role that was never set reads as 0, not as the default in ColourLine, which is why
    // paint tests the roles before it calls this.
    ColourLine line;
    line.text = index.data(Qt::DisplayRole).toString().toStdString();
    line.textColour = index.data(kTextColourRole).toUInt();
    line.backColour = index.data(kBackColourRole).toUInt();
    return line;
}

// Paints each line in its own colours, inverted when selected.
class ColourLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(kTextColourRole).isValid() || !index.data(kBackColourRole).isValid()) {
            // A line added past AddLine has no colours of its own: reported,
            // and drawn plainly rather than black on black.
            ReportAssert(kModule, __LINE__);
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const ColourLine line = LineOf(index);
        // A line with red text 0xFF0000 on white 0xFFFFFF is painted, when selected, with white
        // text on red.
        const ColourLine::Colours colours = line.DrawColours((option.state & QStyle::State_Selected) != 0);
        // The view uses the same painter for the other lines, so the pen and font set here must
        // not stay behind.
        painter->save();
        painter->fillRect(option.rect, FromRgb(colours.back));
        painter->setPen(FromRgb(colours.text));
        painter->setFont(option.font);
        // Moving just the left edge indents the text by 5 pixels, while the fill above still
        // covers the whole row.
        painter->drawText(option.rect.adjusted(kTextIndent, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                          QString::fromStdString(line.text));
        painter->restore();
    }
};

} // namespace

CColourListBox::CColourListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not take ownership of a delegate; as a child of the list box it is deleted
    // with it.
    setItemDelegate(new ColourLineDelegate(this));
    // Qt takes one line's size for all of them, so a text that wraps gets no taller row.
    setUniformItemSizes(true);
}

int CColourListBox::AddLine(const QString& text, const QColor& textColour, const QColor& backColour)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kTextColourRole, textColour.rgb() & 0xFFFFFFu);
    item->setData(kBackColourRole, backColour.rgb() & 0xFFFFFFu);
    addItem(item);
    return row(item);
}

ColourLine CColourListBox::GetLine(int index) const
{
    const QListWidgetItem* line = item(index);
    // An index outside the list gives an empty text with the default colours, black on white.
    if (line == nullptr)
        return {};
    return LineOf(indexFromItem(line));
}
