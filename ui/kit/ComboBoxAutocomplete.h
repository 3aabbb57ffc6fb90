#pragma once
// A drop-down combo box whose edit field completes what the user types from
// its own entries: the first entry beginning with the typed text is taken and
// its untyped rest selected. Backspace and Delete do not bring the completion
// back; Enter takes the entry equal to the text and reports a selection change.
#include <QComboBox>

class CComboBoxAutocomplete : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBoxAutocomplete(QWidget* parent = nullptr);

signals:
    // Enter was pressed: the entry equal to the edit text (or -1) is now the
    // selection, whether it changed or not.
    void SelectionChangeReported(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnEditUpdate(const QString& text);

    bool m_autoComplete = true; // complete on the next edit change
};
