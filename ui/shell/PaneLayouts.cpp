/*
 * Stores and reapplies the main window's dock arrangement under a layout name. A layout is two
 * values: the comma-separated pane ids and Qt's saved state as text. Restoring first makes the
 * listed panes, then lets Qt place them, then closes the unlisted ones and gives the open ones
 * their windows.
 */
#include "ui/shell/PaneLayouts.h"

#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/Diagnostics.h"
#include "ui/shell/PaneManager.h"
#include "ui/kit/RegMgr.h"

namespace {
constexpr const char* kPanesValue = "Panes";
constexpr const char* kStateValue = "State";
// restoreState() refuses a state saved under another version, so raising this number makes stored
// layouts unusable.
constexpr int kStateVersion = 1;

// For example "51440,x,,7a,-3,51441" gives 51440 and 51441. An empty text gives an empty list.
std::vector<int> ParseIds(const std::string& text)
{
    std::vector<int> ids;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            size_t used = 0;
            const int id = std::stoi(item, &used);
            // stoi() stops at the first non-digit, so "7a" would pass as 7 without the length
            // check.
            if (used == item.size() && id > 0)
                ids.push_back(id);
        } catch (const std::exception&) {
            // A damaged entry is skipped; the others still restore.
        }
    }
    return ids;
}
} // namespace

CPaneLayouts::CPaneLayouts(QMainWindow& window, CPaneManager& panes, std::string settingsFile)
    : m_Window(window), m_Panes(panes), m_SettingsFile(std::move(settingsFile))
{
}

bool CPaneLayouts::Save(const std::string& name)
{
    std::string ids;
    for (int id : m_Panes.PaneIds()) {
        if (!ids.empty())
            ids += ',';
        ids += std::to_string(id);
    }
    // The state is binary; Base64 lets it be kept as a string.
    const QByteArray state = m_Window.saveState(kStateVersion).toBase64();
    CRegMgr store(name, m_SettingsFile);
    const bool saved = store.SetString(kPanesValue, ids) == 0 && store.SetString(kStateValue, state.toStdString()) == 0;
    if (!saved)
        DIAG_LOG(DF_UI, DL_ERROR, 0, "CPaneLayouts::Save: layout %s not stored", name.c_str());
    return saved;
}

bool CPaneLayouts::Restore(const std::string& name)
{
    CRegMgr store(name, m_SettingsFile);
    const std::string state = store.GetString(kStateValue);
    if (state.empty())
        return false;
    // Qt restores only docks that exist, so the layout's panes are made first.
    const std::vector<int> listed = ParseIds(store.GetString(kPanesValue));
    for (int id : listed)
        m_Panes.CreatePane(id);
    if (!m_Window.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)), kStateVersion)) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CPaneLayouts::Restore: layout %s could not be applied", name.c_str());
        return false;
    }
    // The layout is the whole arrangement: a pane it does not hold goes.
    for (int id : m_Panes.PaneIds()) {
        // PaneIds() returned a copy, so closing panes here does not disturb the loop.
        if (std::find(listed.begin(), listed.end(), id) == listed.end())
            m_Panes.ClosePane(id);
        else if (!m_Panes.IsPaneClosed(id))
            m_Panes.EnsureWindow(id);
    }
    return true;
}

void CPaneLayouts::ApplyAtStart()
{
    // Must come first: the next call may replace the built-in arrangement that is saved here.
    Save(kDefaultLayout);
    // The result is not needed: with no stored layout the built-in arrangement stays.
    Restore(kNormalLayout);
    m_Panes.DropPanesAtStart();
}
