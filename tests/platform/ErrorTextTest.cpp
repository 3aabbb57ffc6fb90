#include "platform/ErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

TEST(ErrorText, MessagesOfKnownCodesOnly)
{
    std::string text;
    EXPECT_TRUE(platform::GetErrorText(ENOENT, text));
    EXPECT_EQ(text, "No such file or directory");
    EXPECT_TRUE(platform::GetErrorText(EILSEQ, text));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(platform::GetErrorText(0, text));

    text = "stale";
    EXPECT_FALSE(platform::GetErrorText(98765, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(platform::GetErrorText(-1, text));
}
