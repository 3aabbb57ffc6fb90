#pragma once
// A static text drawn without any background, so that it can stand on a
// picture. Its static style bits decide alignment, line breaking and ellipsis.
#include <QWidget>

#include <cstdint>

class CTransparentStatic : public QWidget {
public:
    explicit CTransparentStatic(QWidget* parent = nullptr, uint32_t style = 0);

    void SetStyle(uint32_t style);
    uint32_t Style() const { return m_style; }
    void setText(const QString& text);
    const QString& text() const { return m_text; }

    // The text as it is drawn within a width: elided when the flags ask for it.
    static QString ElidedText(const QString& text, uint32_t drawFlags, const QFontMetrics& metrics, int width);
    // The Qt alignment and text flags for the text-drawing flags.
    static int QtTextFlags(uint32_t drawFlags);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t m_style;
    QString m_text;
};
