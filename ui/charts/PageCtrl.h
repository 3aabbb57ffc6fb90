#pragma once
// The chart data view's page button: a drawn green button with a white
// arrow, double with a bar at its tip for the first and the last page.
#include <QAbstractButton>

#include <cstdint>

class CPageCtrl : public QAbstractButton {
    Q_OBJECT
public:
    CPageCtrl(int32_t commandId, bool doubleArrow, bool right, QWidget* parent = nullptr);

    int32_t GetCommandId() const { return m_CommandId; }
    bool IsDoubleArrow() const { return m_bDoubleArrow; }
    bool IsRight() const { return m_bRight; }
    bool IsHover() const { return m_bHover; }

    static constexpr uint32_t kFaceColour = 0xFF008000;
    static constexpr uint32_t kHoverColour = 0xFF00AC00;
    static constexpr uint32_t kDisabledColour = 0xFFD3D3D3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int32_t m_CommandId;
    bool m_bDoubleArrow;
    bool m_bRight;
    bool m_bHover = false;
};
