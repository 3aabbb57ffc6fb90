/*
 * Checks, with no dialog shown, that the question built for a scene edit has the right texts,
 * icon, buttons and default, once with cancelling allowed and once without.
 */
#include "ui/shell/SceneEditPrompter.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"

namespace {

TEST(SceneEditPrompterTest, TheQuestionOffersCancelOnlyWhenAllowedAndThenDefaultsToIt)
{
    const CLang& lang = GetLang();
    struct Case {
        bool allowCancel;
        std::vector<TaskButton> buttons;
        int32_t defaultId;
    };
    // Button 2 is the default where it is offered; without it the list holds 6 and 7 and the
    // default moves to 6.
    const Case cases[] = {
        {true, {{lang.GetText(1625), 6}, {lang.GetText(1626), 2}, {lang.GetText(1627), 7}}, 2},
        {false, {{lang.GetText(1625), 6}, {lang.GetText(1627), 7}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowCancel);
        const TaskDialogSpec spec = CSceneEditPrompter::QuestionSpec(c.allowCancel);
        EXPECT_EQ(spec.title, lang.GetText(1344));
        EXPECT_EQ(spec.instruction, lang.GetText(1624));
        EXPECT_TRUE(spec.content.empty());
        EXPECT_EQ(spec.icon, TaskIcon::Information);
        EXPECT_EQ(spec.buttons, c.buttons);
        EXPECT_EQ(spec.defaultId, c.defaultId);
    }
}

} // namespace
