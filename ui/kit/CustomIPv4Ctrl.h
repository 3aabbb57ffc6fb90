#pragma once
// An IPv4 address edit of four number fields: "." after a number or a third
// digit moves on to the next field, a number above 255 is kept at 255. Each edit of a field
// is passed to the owner's handler.
#include <QWidget>

#include <array>
#include <functional>

#include "foundation/IPv4.h"

class QLineEdit;

class CCustomIPv4Ctrl : public QWidget {
public:
    explicit CCustomIPv4Ctrl(QWidget* parent);

    // An empty field reads as 0.
    IPv4 GetAddress() const;
    void SetAddress(const IPv4& address);
    void ClearAddress();
    bool IsBlank() const;
    // Called after every edit of a field by the user.
    void SetFieldChangedHandler(std::function<void()> handler) { m_OnFieldChanged = std::move(handler); }
    QLineEdit* Field(int index) const { return m_Fields[static_cast<size_t>(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEdited(int index);

    std::array<QLineEdit*, 4> m_Fields{};
    std::function<void()> m_OnFieldChanged;
};
