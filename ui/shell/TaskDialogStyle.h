#pragma once
// What a message box shows and answers, decided from the classic message-box
// style bits: its icon, its command-link buttons with their language texts and
// answer ids, and the button pre-selected. The dialog classes only show it.
#include <cstdint>
#include <string>
#include <vector>

enum class TaskIcon { None, Error, Question, Warning, Information };

// Classic answer ids.
enum TaskAnswer : int32_t {
    TA_None = 0,
    TA_OK = 1,
    TA_Cancel = 2,
    TA_Abort = 3,
    TA_Retry = 4,
    TA_Ignore = 5,
    TA_Yes = 6,
    TA_No = 7,
    TA_TryAgain = 10,
    TA_Continue = 11,
};

struct TaskButton {
    std::string text;
    int32_t id = TA_None;
    bool operator==(const TaskButton&) const = default;
};

struct TaskDialogSpec {
    std::string title;
    std::string instruction; // empty: none
    std::string content;     // empty: none
    TaskIcon icon = TaskIcon::None;
    std::vector<TaskButton> buttons; // in the order shown
    int32_t defaultId = TA_None;
    bool hyperlinks = false;  // links in the content open in the browser
    std::string verification; // the check box below the buttons; empty: none
};

class CTaskDialogStyle {
public:
    // Style bits: icons in 0xF0, buttons in 0x0F.
    static TaskIcon IconFor(uint32_t style);
    // The language text ids and answer ids of the standard buttons, in order;
    // empty for button bits 7 to 15 (the dialog then offers its own OK).
    struct StandardButton {
        uint32_t textId;
        int32_t id;
    };
    static std::vector<StandardButton> StandardButtonsFor(uint32_t style);
    // Yes/No questions default to No; the others to their first button. The
    // default-button bits of the style are not used.
    static int32_t DefaultFor(uint32_t style);

    // A standard box; a null title is the machine profile's product name, a
    // null instruction or content is left out.
    static TaskDialogSpec FromStyle(const char* title, const char* instruction, const char* content, uint32_t style);
    // A box of custom buttons: product name as title, warning icon, the buttons in order.
    static TaskDialogSpec FromCustomButtons(const std::string& content, const std::vector<TaskButton>& buttons,
                                            int32_t defaultId);

    // What closing the box without a button answers: Cancel when it has one, the
    // only button of a one-button box, else TA_None (the box stays open).
    static int32_t CloseAnswer(const TaskDialogSpec& spec);
    // The style bits of an icon, for callers that speak in icons.
    static uint32_t StyleBitsOf(TaskIcon icon);
};
