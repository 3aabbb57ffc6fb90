#pragma once
// Named pane layouts: the pane ids and the window's dock state, kept in the
// application's settings under the layout's name, so that a layout can bring
// back panes that do not exist yet.
#include <string>

class CPaneManager;
class QMainWindow;

class CPaneLayouts {
public:
    static constexpr const char* kDefaultLayout = "DefaultLayout";
    static constexpr const char* kNormalLayout = "NormalLayout";
    static constexpr const char* kKioskLayout = "KioskLayout";

    // settingsFile: the store's file; empty for the user's own settings.
    CPaneLayouts(QMainWindow& window, CPaneManager& panes, std::string settingsFile = {});

    bool Save(const std::string& name);
    // False, leaving the arrangement as it is, when no such layout is stored.
    bool Restore(const std::string& name);
    // At start, once the built-in panes exist: they become "DefaultLayout",
    // "NormalLayout" is applied when stored, and panes that do not belong
    // are dropped.
    void ApplyAtStart();

private:
    QMainWindow& m_Window;
    CPaneManager& m_Panes;
    std::string m_SettingsFile;
};
