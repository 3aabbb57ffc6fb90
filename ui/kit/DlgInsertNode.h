#pragma once
// Asks how many nodes of one product to insert under a parent, their
// description and where to start; refuses more than the parent has room for.
// The decisions are DlgInsertNodeState's; the window shows and adapts them.
#include <QDialog>

#include <cstdint>
#include <string>

#include "ui/kit/DlgInsertNodeState.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDlgInsertNode : public QDialog {
public:
    // The parent node must outlive the dialog; product may be null.
    CDlgInsertNode(QWidget* parentWindow, CXParent& parentNode, const CProductInfo* product,
                   DlgInsertNodeState::LimitReader limits = {});

    uint32_t GetInsertCount() const { return m_state.GetInsertCount(); }
    const std::string& GetDescription() const { return m_state.GetDescription(); }
    uint32_t GetStartAddress() const { return m_state.GetStartAddress(); }
    // The address the first node is inserted at.
    uint32_t GetInsertAddress() const { return GetStartAddress(); }

    QLineEdit* CountEdit() const { return m_count; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QComboBox* AddressList() const { return m_addresses; }
    QRadioButton* SingleChannelsRadio() const { return m_single; }
    QRadioButton* WholeDevicesRadio() const { return m_whole; }
    QLabel* PromptLabel() const { return m_prompt; }
    QLabel* CountsLabel() const { return m_counts; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The count box's number into the state; false (with a message) when it is none.
    bool ReadCount();
    void ShowCount();
    void OnInsertAs(bool wholeDevices);
    void ShowInformation(uint32_t mainInstruction, uint32_t text);

    CXParent& m_parentNode;
    DlgInsertNodeState m_state;
    int32_t m_family;
    QLabel* m_prompt = nullptr;
    QLabel* m_counts = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_addresses = nullptr;
    QLineEdit* m_count = nullptr;
    QRadioButton* m_single = nullptr;
    QRadioButton* m_whole = nullptr;
};
