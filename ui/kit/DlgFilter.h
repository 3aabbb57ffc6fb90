#pragma once
// The text filter of the routing-entry views: "G:115" or "G:100:199" for
// groups, "C:10" for a condition, any text without ":" for descriptions.
#include <QDialog>

#include <string>

class QLineEdit;

class CDlgFilter : public QDialog {
public:
    explicit CDlgFilter(QWidget* parent);

    // Set before opening: the edit shows it. After closing: the filter (empty after Cancel).
    void SetFilter(const std::string& filter);
    const std::string& GetFilter() const { return m_filter; }
    QLineEdit* FilterEdit() const { return m_edit; }

    void accept() override;
    void reject() override;

private:
    std::string m_filter;
    QLineEdit* m_edit = nullptr;
};
