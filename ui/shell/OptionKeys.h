#pragma once
// The content of the options: the categories in grid order with the user
// mode each needs, the option words and where they are kept, the limits of
// the count check and the captions of the notification types. Captions are
// language text ids.
#include <array>
#include <cstdint>

class COptionKeys {
public:
    // User-mode values a category or item needs (at least).
    static constexpr uint32_t kAnyMode = 0;
    static constexpr uint32_t kMode3 = 0x4000000;
    static constexpr uint32_t kMode4 = 0x8000000;
    static constexpr uint32_t kMode5 = 0x10000000;

    // The option words the dialog edits, by their number in the options record.
    static constexpr int kPreferences = 0;
    static constexpr int kMorePreferences = 1;
    static constexpr int kExperimentalOptions = 2;
    static constexpr int kEditedWordCount = 3;
    // Their user-profile values, spelt as stored.
    static constexpr std::array<const char*, kEditedWordCount> kWordEntries = {"Preferences", "More Preferences",
                                                                                "ExperiementalOptions"};

    struct Category {
        uint32_t caption;
        uint32_t condition;
    };
    static constexpr std::array<Category, 14> kCategories = {{{1347, kAnyMode},
                                                              {1332, kAnyMode},
                                                              {1353, kAnyMode},
                                                              {942, kAnyMode},
                                                              {2933, kMode3},
                                                              {1331, kAnyMode},
                                                              {1344, kAnyMode},
                                                              {1334, kAnyMode},
                                                              {3157, kAnyMode},
                                                              {2841, kAnyMode},
                                                              {3110, kMode4},
                                                              {1328, kAnyMode},
                                                              {2007, kAnyMode},
                                                              {2954, kMode5}}};

    // The password items, levels 1 to 5, with the user mode each needs.
    struct Password {
        uint32_t caption;
        int32_t level;
        uint32_t condition;
    };
    static constexpr std::array<Password, 5> kPasswords = {
        {{1338, 1, kAnyMode}, {1340, 2, kAnyMode}, {1341, 3, kMode4}, {1339, 4, kMode5}, {1342, 5, kMode3}}};

    // The count check: events, schedules and conditions together above this ask first.
    static constexpr int64_t kCountLimit = 5100;
    static constexpr uint32_t kCountQuestionTitle = 2967;
    static constexpr uint32_t kCountQuestionText = 2966;

    // The notification types in type order; a type captioned kHiddenTypeCaption is never shown.
    static constexpr uint32_t kHiddenTypeCaption = 2858;
    static constexpr std::array<uint32_t, 44> kNotificationTypeCaptions = {
        2858, 2848, 2849, 2850, 2851, 2852, 2853, 2854, 2858, 2855, 2856, 2857, 3103, 2859, 2861,
        2860, 3205, 3056, 2858, 2870, 2871, 2873, 2858, 2882, 2884, 2858, 2897, 2905, 3023, 3026,
        3082, 2858, 2858, 2858, 2858, 3063, 2858, 2858, 2858, 3152, 3159, 3163, 3285, 3284};

    // Choice lists: (text, value).
    struct Choice {
        uint32_t text;
        int32_t value;
    };
    static constexpr std::array<Choice, 2> kYesNo = {{{1253, 1}, {1251, 0}}};
    static constexpr std::array<Choice, 3> kLogModes = {{{1198, 0}, {1200, 1}, {1199, 2}}};
    static constexpr std::array<Choice, 2> kContextMenuEntries = {{{3107, 0}, {3108, 1}}};
    static constexpr std::array<Choice, 2> kCommandGroup = {{{3105, 0}, {3106, 1}}};

    // The dialog's own texts.
    static constexpr uint32_t kDialogTitle = 2611;
    static constexpr uint32_t kOkText = 2569;
    static constexpr uint32_t kCancelText = 2570;
    static constexpr uint32_t kHelpTopic = 27;
    // The warning that emergency events are not all logged.
    static constexpr uint32_t kEmergencyWarningTitle = 604;
    static constexpr uint32_t kEmergencyWarningText = 1337;
};
