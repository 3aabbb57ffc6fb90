/*
 * Stands in for the application's main window so that kit code can run without one. Calls are
 * appended to lists or counted, and the replies come from plain fields that a test sets beforehand
 * and reads afterwards. The scope type at the end registers the fake globally for as long as it
 * lives, so code reaching for the main window finds it. Tests should create the scope before the
 * code under test asks for the window.
 */
#pragma once
// A main window for the kit's tests: records what the kit asks of it and
// answers the open-file dialog as the test set it up.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/kit/AppMainWindow.h"

struct FakeMainWindow : IAppMainWindow {
    int enabled = 0;
    std::vector<std::pair<int, std::string>> paneTitles;
    std::vector<int> optionModes;
    std::vector<uint32_t> helpTopics;
    struct Dialog {
        std::string title;
        std::string extension;
        std::string filter;
    };
    std::vector<Dialog> dialogs;
    // Only 0 makes the open-file dialog hand back dialogPath; with another value the caller's path
    // stays as it was.
    uint32_t dialogAnswer = 2; // cancelled
    // The access check: the levels asked for, and the answer.
    std::vector<int32_t> accessChecks;
    // Access is refused unless a test grants it, so a test of the permitted case has to set this
    // first.
    bool accessGranted = false;
    std::vector<int32_t> currentLevels;
    int devMenuUpdates = 0;
    std::string dialogPath;

    void EnableMainWindow() override { ++enabled; }
    bool SetPaneTitle(int paneId, const std::string& text) override
    {
        paneTitles.emplace_back(paneId, text);
        return true;
    }
    std::vector<int32_t> shownPanes;
    bool ShowPane(int32_t paneId) override
    {
        shownPanes.push_back(paneId);
        return true;
    }
    void ShowOptionsDialog(int mode) override { optionModes.push_back(mode); }
    uint32_t ShowOpenFileDialog(const std::string& title, const std::string& extension, const std::string& filter,
                                std::string& path) override
    {
        // The request is recorded before the answer is looked at, so cancelled dialogs are in the
        // list too.
        dialogs.push_back({title, extension, filter});
        if (dialogAnswer == 0)
            path = dialogPath;
        return dialogAnswer;
    }
    void ShowHelpTopic(uint32_t topic) override { helpTopics.push_back(topic); }
    // No parent widget exists here, so dialogs opened by the kit become top-level windows.
    QWidget* DialogParent() override { return nullptr; }
    bool CheckAccessLevel(int32_t level) override
    {
        accessChecks.push_back(level);
        return accessGranted;
    }
    void SetCurrentAccessLevel(int32_t level) override { currentLevels.push_back(level); }
    void UpdateDevMenuVisibility() override { ++devMenuUpdates; }

    struct Box {
        std::string title;
        std::string instruction;
        std::string text;
        uint32_t style = 0;
    };
    std::vector<Box> boxes;
    std::vector<CXNode*> wentTo;
    // These two answers default to success; set one to false to follow the path where navigation
    // is refused or an open edit does not end.
    bool goToAnswer = true;
    bool editingEnds = true;
    struct Recall {
        uint32_t sceneWord;
        uint32_t fadeTime;
        bool routable;
        bool constantLight;
        // Memberwise equality lets a test compare a whole recorded recall with an expected one in
        // a single check.
        bool operator==(const Recall&) const = default;
    };
    std::vector<Recall> recalls;

    int32_t ShowMessageBox(const std::string& title, const std::string& instruction, const std::string& text,
                           uint32_t style) override
    {
        boxes.push_back({title, instruction, text, style});
        return 1;
    }
    bool GoToNode(CXNode* node) override
    {
        wentTo.push_back(node);
        return goToAnswer;
    }
    bool EndViewEditing(bool /*ask*/) override { return editingEnds; }
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override
    {
        recalls.push_back({sceneWord, fadeTime, routable, constantLight});
        return true;
    }
};

// Installs a main window for one test and takes it away again.
struct MainWindowScope {
    // The window is a member, so it is built before the constructor body registers it and
    // destroyed only after the destructor body has cleared the pointer. Scopes do not nest: the
    // inner one leaves null behind, not the outer window.
    FakeMainWindow window;
    MainWindowScope() { SetAppMainWindow(&window); }
    ~MainWindowScope() { SetAppMainWindow(nullptr); }
};
