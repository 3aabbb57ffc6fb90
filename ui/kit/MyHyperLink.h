#pragma once
// A text that behaves as a link: underlined, coloured by state, a hand
// cursor and a tooltip; a click opens its address, or in notify mode tells
// the parent (HyperLinkClickEvent) instead.
#include <QLabel>

#include <string>

#include "ui/kit/HyperLinkState.h"

class CMyHyperLink : public QLabel {
public:
    explicit CMyHyperLink(QWidget* parent = nullptr, int linkId = 0);

    void SetLinkText(const std::string& text);
    const std::string& GetLinkText() const { return m_linkText; }
    void SetUrl(const std::string& url) { m_url = url; }
    const std::string& GetUrl() const { return m_url; }
    bool SetNotifyParent(bool notify) { return m_state.SetNotifyParent(notify); }
    void EnableTooltip(bool enable) { m_tooltipEnabled = enable; }
    // Applied only while tooltips are enabled.
    void SetTooltipText(const std::string& text);
    void SetHoverColour(uint32_t colour);
    void SetLinkColour(uint32_t colour);
    void SetVisitedColour(uint32_t colour);
    int LinkId() const { return m_linkId; }
    const HyperLinkState& State() const { return m_state; }

    // Opens the address with the desktop's handler; true when it was handed over.
    static bool OpenUrl(const std::string& url);

    // A COLORREF (0x00BBGGRR) as a colour.
    static QColor ToColour(uint32_t colourRef);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyColour();

    HyperLinkState m_state;
    int m_linkId;
    bool m_tooltipEnabled = false;
    std::string m_linkText;
    std::string m_url;
};
