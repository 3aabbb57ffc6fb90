#pragma once
// The send-command window of a DALI line: a modeless window in which the user
// types a DALI address byte and a command byte and sends that one frame on
// the line; it then shows the line's answer, or that the entry was no frame.
// It tells its owner when it is closed. What it decides is
// DlgSendCommandRules'; the answer comes from a CDaliAnswerWatch.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/diagnostics/DlgSendCommandRules.h"

class CDaliAnswerWatch;
class CXNode;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSendCommand : public QDialog {
public:
    // The line must be alive (the caller holds the global system lock or knows it).
    CDlgSendCommand(QWidget* frame, CXNode& line);
    ~CDlgSendCommand() override;
    CDlgSendCommand(const CDlgSendCommand&) = delete;
    CDlgSendCommand& operator=(const CDlgSendCommand&) = delete;

    bool ShowsNode(const CXNode& node) const;
    void SetClosedHandler(std::function<void(CDlgSendCommand*)> closed) { m_Closed = std::move(closed); }

    // Sends the frame of the entries; the answer follows through the pump.
    void OnSend();

    QLineEdit* AddressEdit() const { return m_pAddress; }
    QLineEdit* CommandEdit() const { return m_pCommand; }
    QPushButton* SendButton() const { return m_pSend; }
    QLabel* AnswerLabel() const { return m_pAnswer; }

private:
    void ShowAnswer();

    CXNode* m_pLine = nullptr;
    uint64_t m_Serial = 0;
    std::optional<DaliDirectCommand> m_Sent;
    std::unique_ptr<CDaliAnswerWatch> m_pWatch;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pCommand = nullptr;
    QPushButton* m_pSend = nullptr;
    QLabel* m_pAnswer = nullptr;
    std::function<void(CDlgSendCommand*)> m_Closed;
};
