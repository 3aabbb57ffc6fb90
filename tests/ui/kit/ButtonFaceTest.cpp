#include <gtest/gtest.h>

#include <string>

#include "ui/kit/ButtonFace.h"

namespace {

TEST(ButtonFace, APictureWinsAndWithoutOneTheCaptionShows)
{
    EXPECT_EQ(ButtonFace::Choose(true, "Apply"), ButtonFace::Kind::Picture);
    EXPECT_EQ(ButtonFace::Choose(true, ""), ButtonFace::Kind::Picture);
    EXPECT_EQ(ButtonFace::Choose(false, "Apply"), ButtonFace::Kind::Text);
    EXPECT_EQ(ButtonFace::Choose(false, ""), ButtonFace::Kind::Blank);
}

TEST(ButtonFace, TheCaptionIsTheLanguageTextsTitle)
{
    struct Case {
        const char* text;
        const char* caption;
    } cases[] = {
        {"Apply", "Apply"},
        {"Revert\\Drops every edit not applied yet", "Revert"},
        {"  Apply \\ detail", "Apply"},
        {"\\only a detail", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonFace::CaptionOf(c.text), c.caption) << c.text;
}

} // namespace
