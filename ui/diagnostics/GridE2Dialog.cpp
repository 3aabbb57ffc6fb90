/*
 * Shows the stored fields of one node in a two-column grid and keeps them current. SetNode
 * attaches the window to the node; a notification about it only leaves a pending code, and the
 * pump's later call without a payload makes Refresh read the node again. The pointer is used only
 * after its serial number has been checked under the global lock, since the node can go while the
 * window stays open.
 */
#include "ui/diagnostics/GridE2Dialog.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "ui/diagnostics/GridE2DialogRules.h"

namespace {
// The pump's code for "read the node again".
constexpr uint32_t kReread = ONT_UpdateNode;

QString Text(uint32_t id)
{
    return QString::fromStdString(GetLang().GetText(id));
}
} // namespace

CGridE2Dialog::CGridE2Dialog(QWidget* frame) : QDialog(frame)
{
    setModal(false);
    m_pGrid = new QTableWidget(0, 2, this);
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->verticalHeader()->setVisible(false);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    // BytesText already breaks the lines after 16 bytes; wrapping would add breaks of its own.
    m_pGrid->setWordWrap(false);
    // Hex columns line up in a fixed font.
    m_pGrid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGrid);
    resize(560, 480);
    connect(this, &QDialog::finished, this, [this](int) {
        if (m_Closed)
            m_Closed(this);
    });
    GetObserverNotification().Register(this);
    OnLanguageChange();
}

CGridE2Dialog::~CGridE2Dialog()
{
    // Unregistered first, so that no pump call comes while the nodes are being detached.
    GetObserverNotification().Unregister(this);
    DetachFromAllNodes();
}

void CGridE2Dialog::SetNode(CXNode& node)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridE2Dialog::SetNode");
        // The window follows one node at a time, so the former one is let go first.
        DetachFromAllNodes();
        m_pNode = &node;
        m_Serial = node.GetSerialNumber();
        AttachNodeToObserver(&node);
    }
    // Outside the block above because Refresh takes the global lock itself and fills the grid
    // without it.
    Refresh();
}

bool CGridE2Dialog::ShowsNode(const CXNode& node) const
{
    return m_pNode == &node && m_Serial == node.GetSerialNumber();
}

void CGridE2Dialog::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // A payload marks a notification about nodes, which may come while the model is changing.
    // Removal asks for a reread too: Refresh then finds the node gone and empties the grid.
    if (payload != nullptr) {
        if ((low & (ONT_UpdateNode | ONT_UpdateNodeTransient | ONT_RemoveNode)) != 0)
            AddPendingCodes(kReread, 0);
        return;
    }
    // Cleared before the work, so that a code added during Refresh is kept for the next call.
    ClearPendingCodes(low, high);
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    if ((low & kReread) != 0)
        Refresh();
}

void CGridE2Dialog::OnLanguageChange()
{
    m_pGrid->setHorizontalHeaderLabels(
        {Text(GridE2DialogRules::kFieldHeader), Text(GridE2DialogRules::kDataHeader)});
}

void CGridE2Dialog::Refresh()
{
    GridE2DialogRules::Content content;
    bool alive = false;
    {
        // Everything needed is copied into content under the lock; the widgets are filled after it
        // is released.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridE2Dialog::Refresh");
        alive = m_pNode != nullptr && IsNodeAliveBySerial(m_pNode, m_Serial);
        if (alive)
            content = GridE2DialogRules::Read(*m_pNode);
    }
    if (!alive) {
        // The node has gone: the window stays, with nothing to show.
        m_pNode = nullptr;
        m_pGrid->setRowCount(0);
        return;
    }
    setWindowTitle(QString::fromStdString(content.title));
    m_pGrid->setRowCount(static_cast<int>(content.rows.size()));
    for (int row = 0; row < static_cast<int>(content.rows.size()); ++row) {
        const NodeDataRow& data = content.rows[static_cast<size_t>(row)];
        // The table owns the items given to setItem and deletes those they replace.
        auto* field = new QTableWidgetItem(QString::number(data.field));
        field->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        m_pGrid->setItem(row, 0, field);
        auto* bytes = new QTableWidgetItem(QString::fromStdString(data.bytes));
        bytes->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_pGrid->setItem(row, 1, bytes);
    }
    m_pGrid->resizeColumnToContents(0);
    // A field of more than 16 bytes takes several lines, so its row has to grow.
    m_pGrid->resizeRowsToContents();
}
