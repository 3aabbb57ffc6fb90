#pragma once
// What the options dialog shows and does, without a window: the grid items
// of the options the current user mode may see, read from where each option
// lives, and the applying of the items the user changed, in a fixed order,
// writing back only the option words that changed. The dialog's window only
// shows these items and asks the questions through the environment's hooks.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/properties/GridPropertyPassword.h"
#include "ui/shell/OptionKeys.h"
#include "ui/properties/XTPPropertyGridItem.h"

class CSysXRoot;
class CXTPPropertyGridItemBool;
class CXTPPropertyGridItemEnum;
class CXTPPropertyGridItemNumber;

class CDlgOptionsModel {
public:
    // Which part the dialog opens on: 0 everything, 1 the notifications, 2 the file transfer.
    static constexpr int kFocusAll = 0;
    static constexpr int kFocusNotifications = 1;
    static constexpr int kFocusFileTransfer = 2;

    struct Environment {
        // The user-mode value when the dialog opens.
        uint32_t userMode = 0;
        bool standAlone = false;
        // The application root; without one nothing is shown.
        CSysXRoot* appRoot = nullptr;
        // Asked when a password item is edited; none: passwords cannot change.
        CGridPropertyPassword::IPrompt* passwordPrompt = nullptr;
        // The main frame's access-level time-out in minutes; none without a frame.
        std::optional<int32_t> frameTimeout;
        // The frame restarts its time-out with the minutes (stops it for 0).
        std::function<void(int32_t minutes)> restartTimeout;
        // Whether limits of this sum (above the count limit) are wanted; none answers no.
        std::function<bool(int64_t sum)> confirmCounts;
        // Emergency events are not all logged.
        std::function<void()> warnEmergencyLogging;

        // The user mode, the stand-alone mode and the application root of the process.
        static Environment FromProcess();
    };

    explicit CDlgOptionsModel(Environment environment);
    ~CDlgOptionsModel();
    CDlgOptionsModel(const CDlgOptionsModel&) = delete;
    CDlgOptionsModel& operator=(const CDlgOptionsModel&) = delete;

    // Builds the categories and their items afresh, expanded as the focus asks.
    void Build(int focus);
    // Applies the changed items. False, with nothing applied, when the
    // limits were changed beyond the count limit and the user did not want them.
    bool Apply();

    const std::vector<std::unique_ptr<CXTPPropertyGridItem>>& GetCategories() const { return m_Categories; }
    // The category, or the item or group, of the caption; null when not built.
    CXTPPropertyGridItem* FindCategory(uint32_t caption) const;
    CXTPPropertyGridItem* FindItem(uint32_t caption) const;
    CGridPropertyPassword* FindPassword(int32_t level) const;
    // The item of a notification type (0 to 43); null when not built.
    CXTPPropertyGridItem* GetNotificationType(uint32_t type) const;

    // A caption as the grid shows it: its backslashes turned into line feeds, without mnemonic marks.
    static std::string Caption(uint32_t textId);
    // A notification type's caption. Some types share their text with the
    // notification's message format: the caption reads as a name, without
    // the format's placeholders.
    static std::string TypeCaption(uint32_t textId);
    // The format without its printf placeholders and what binds each to the
    // text: "%s: " at the start (the name then starts with a capital), ": %s"
    // at the end, one of the blanks around one inside; "%%" is one "%".
    static std::string WithoutPlaceholders(const std::string& format);

private:
    CXTPPropertyGridItem* AddCategory(uint32_t caption);
    CXTPPropertyGridItem* Add(CXTPPropertyGridItem& parent, uint32_t caption,
                              std::unique_ptr<CXTPPropertyGridItem> item);
    CXTPPropertyGridItem* AddBool(CXTPPropertyGridItem& parent, uint32_t caption, bool value);
    CXTPPropertyGridItem* AddBit(CXTPPropertyGridItem& parent, uint32_t caption, int word, uint32_t bit);
    CXTPPropertyGridItem* AddText(CXTPPropertyGridItem& parent, uint32_t caption, const std::string& value);
    CXTPPropertyGridItem* AddNumber(CXTPPropertyGridItem& parent, uint32_t caption, int32_t value);
    template <size_t N>
    CXTPPropertyGridItem* AddChoice(CXTPPropertyGridItem& parent, uint32_t caption, const std::array<COptionKeys::Choice, N>& list,
                                    int32_t value);
    CXTPPropertyGridItem* AddGroup(CXTPPropertyGridItem& parent, uint32_t caption, const std::string& text);

    void BuildCategory(uint32_t caption, CXTPPropertyGridItem& category, int focus);
    void BuildLogs(CXTPPropertyGridItem& category, int focus);

    // The item of the caption when it was built and changed; else null.
    CXTPPropertyGridItem* Changed(uint32_t caption) const;
    CXTPPropertyGridItemBool* ChangedBool(uint32_t caption) const;
    CXTPPropertyGridItemEnum* ChangedChoice(uint32_t caption) const;
    CXTPPropertyGridItemNumber* ChangedNumber(uint32_t caption) const;
    CXTPPropertyGridItemEnum* ChoiceItem(uint32_t caption) const;
    // A changed bool or yes/no choice sets or clears its bit; true when it changed.
    bool ApplyBit(uint32_t caption, int word, uint32_t bit);
    bool ApplyChoiceBit(uint32_t caption, int word, uint32_t bit);
    // The count check; true when the limits may be applied.
    bool CountsConfirmed() const;
    void ApplyLimits();
    void ApplyRootOptions(CSysXRoot& root);
    void ApplyEmergencyLog(CSysXRoot& root, bool repositoryChanged);
    void ApplyNotificationTypes();
    void ApplyUserText(uint32_t caption, const char* entry);
    void ApplyUserFlag(uint32_t caption, const char* entry);

    Environment m_Env;
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_Categories;
    std::map<uint32_t, CXTPPropertyGridItem*> m_CategoryOf;
    std::map<uint32_t, CXTPPropertyGridItem*> m_Items;
    std::map<int32_t, CGridPropertyPassword*> m_Passwords;
    std::vector<CXTPPropertyGridItem*> m_NotificationTypes;
    bool m_WordChanged[3] = {false, false, false};
};
