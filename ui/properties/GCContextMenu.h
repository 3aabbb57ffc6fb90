#pragma once
// A popup menu filled by position, with language texts or texts of its own.
#include <QMenu>

#include <cstdint>
#include <string>

class CGCContextMenu {
public:
    struct Item {
        int position;
        int32_t commandId;
        std::string text;
    };

    CGCContextMenu() = default;
    explicit CGCContextMenu(uint32_t trackFlags) : m_TrackFlags(trackFlags) {}

    // False for a negative position or no text (language text 0 is none).
    bool InsertItem(int position, int32_t commandId, uint32_t stringId);
    bool InsertItem(const Item& item);
    void DeleteItem(int position);
    // Shown at the screen point; the command chosen, or 0 for none.
    int32_t Track(int x, int y, QWidget* window);

    QMenu& Menu() { return m_Menu; }
    uint32_t GetTrackFlags() const { return m_TrackFlags; }

private:
    // The right button tracks, as a context menu does.
    uint32_t m_TrackFlags = 2;
    QMenu m_Menu;
};
