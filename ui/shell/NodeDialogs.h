#pragma once
// The main frame's open node-data windows and send-command windows, one of
// each per node: a second request for a node brings its open window to the
// top. A window that closes is dropped from its list and deleted; the frame
// deletes the node-data windows that are still open when it closes.
#include <QPointer>

#include <cstdint>
#include <vector>

class CDlgSendCommand;
class CGridE2Dialog;
class CXNode;
class QWidget;

class CNodeDialogs {
public:
    CNodeDialogs() = default;
    // Deletes every window still open.
    ~CNodeDialogs();
    CNodeDialogs(const CNodeDialogs&) = delete;
    CNodeDialogs& operator=(const CNodeDialogs&) = delete;

    // The node-data window of the node, made for the frame when none is open.
    CGridE2Dialog* ShowNodeData(QWidget* frame, CXNode& node);
    // The send-command window of a DALI line; null, with an assertion, for a
    // node that is no DALI line.
    CDlgSendCommand* ShowSendCommand(QWidget* frame, CXNode& line);
    // Deletes every open node-data window (the frame is closing).
    void DeleteAll();

    // A window has closed: it leaves its list and is deleted. A null window
    // or one that is not in the list reports an assertion. Answers 0.
    intptr_t OnNodeDataDialogClosed(CGridE2Dialog* dialog);
    intptr_t OnSendCommandDialogClosed(CDlgSendCommand* dialog);

    size_t GetNodeDataCount() const { return m_NodeData.size(); }
    size_t GetSendCommandCount() const { return m_SendCommand.size(); }

private:
    std::vector<QPointer<CGridE2Dialog>> m_NodeData;
    std::vector<QPointer<CDlgSendCommand>> m_SendCommand;
};
