#pragma once
// The chat window: one-line messages between the PCs of the workgroup. A line
// goes out through the application root to the other clients; received lines
// come from the frame. Closing only hides the window.
#include <QDialog>

#include <cstdint>
#include <string>

#include "ui/shell/ChatMessage.h"

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDlgChatWindow : public QDialog {
public:
    // F1 opens the help of the chat.
    static constexpr uint32_t kHelpTopic = 9;

    explicit CDlgChatWindow(QWidget* frame);

    // Shows a message: sender known by its name, else by the address (host order).
    void AddMessage(const std::string& text, const std::string& senderName, uint32_t address, bool known);
    void OnSend();

    QListWidget* List() const { return m_pList; }
    QLineEdit* Edit() const { return m_pEdit; }
    QPushButton* SendButton() const { return m_pSend; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTexts();
    void ShowRows();

    QWidget* m_pFrame;
    CChatMessage m_Rows;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pSend = nullptr;
    QPushButton* m_pClear = nullptr;
    QPushButton* m_pClose = nullptr;
};
