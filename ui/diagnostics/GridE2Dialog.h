#pragma once
// The node-data window: a modeless window that shows the raw fields of one
// node in a read-only grid and follows the node's changes; once the node has
// gone it shows no fields. It tells its owner when it is closed. What it
// shows is GridE2DialogRules'.
#include <QDialog>

#include <cstdint>
#include <functional>

#include "foundation/Observer.h"

class QTableWidget;

class CGridE2Dialog : public QDialog, public CObserver {
public:
    explicit CGridE2Dialog(QWidget* frame);
    ~CGridE2Dialog() override;
    CGridE2Dialog(const CGridE2Dialog&) = delete;
    CGridE2Dialog& operator=(const CGridE2Dialog&) = delete;

    // Shows the node's fields from now on. The caller holds the global
    // system lock or knows the node is alive.
    void SetNode(CXNode& node);
    // Whether the window shows that node (the same node, not one built later in its place).
    bool ShowsNode(const CXNode& node) const;
    // Called once the window has been closed, with the window.
    void SetClosedHandler(std::function<void(CGridE2Dialog*)> closed) { m_Closed = std::move(closed); }

    QTableWidget* Grid() const { return m_pGrid; }

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

private:
    // Reads the node again (nothing when it has gone) and fills the grid.
    void Refresh();

    QTableWidget* m_pGrid = nullptr;
    CXNode* m_pNode = nullptr;
    uint64_t m_Serial = 0;
    std::function<void(CGridE2Dialog*)> m_Closed;
};
