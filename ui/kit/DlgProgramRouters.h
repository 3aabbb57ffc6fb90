#pragma once
// Asks from which router, by serial number, routers are programmed and how
// many (0: all).
#include <QDialog>

#include <cstdint>

class QLineEdit;

class CDlgProgramRouters : public QDialog {
public:
    explicit CDlgProgramRouters(QWidget* parent);

    uint32_t GetSerialNumber() const { return m_SerialNumber; }
    uint32_t GetRouterCount() const { return m_RouterCount; }
    QLineEdit* SerialEdit() const { return m_pSerial; }
    QLineEdit* CountEdit() const { return m_pCount; }

    // A box that holds no number keeps the dialog open and says so.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pSerial = nullptr;
    QLineEdit* m_pCount = nullptr;
    uint32_t m_SerialNumber = 1;
    uint32_t m_RouterCount = 0;
};
