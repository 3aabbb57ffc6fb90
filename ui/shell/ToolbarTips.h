#pragma once
// The tips of the toolbar's buttons as the bar options want them: none, the
// caption, or the caption with the command's keys. Installed on each button.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class CToolbarTips : public QObject {
    Q_OBJECT
public:
    // tipOf: the tip for a command and the caption its button would show; empty shows none.
    using TipOf = std::function<std::string(int32_t commandId, const std::string& caption)>;
    CToolbarTips(TipOf tipOf, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TipOf m_TipOf;
};
