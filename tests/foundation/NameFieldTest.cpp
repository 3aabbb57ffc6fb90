/*
 * Checks that the CopyName64 functions copy a text that fits a 64-byte field with its terminator,
 * and otherwise log an assert and leave the field as it was.
 */
#include "foundation/NameField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/LogCapture.h"

namespace {

size_t Asserts() { return LinesContaining("Assert in file NameField").size(); }

} // namespace

TEST(NameField, CopiesTextsOfAtMost63Characters)
{
    CaptureLog();
    const std::string longest(63, 'n');
    const std::string tooLong(64, 'x');

    NameField field = "old";
    // This compares addresses: the function returns its destination.
    EXPECT_EQ(CopyName64(field, longest.c_str()), field);
    EXPECT_EQ(std::string(field), longest);
    EXPECT_EQ(CopyName64(field, ""), field);
    EXPECT_STREQ(field, "");
    EXPECT_EQ(Asserts(), 0u);

    std::strcpy(field, "old");
    // The four refused calls, null among them, add up to four asserts and must keep "old".
    EXPECT_EQ(CopyName64(field, tooLong.c_str()), field);
    CopyName64(field, nullptr);
    CopyName64Checked(field, tooLong.c_str());
    CopyName64Checked(field, tooLong);
    EXPECT_STREQ(field, "old");
    EXPECT_EQ(Asserts(), 4u);

    CopyName64Checked(field, "Lobby");
    EXPECT_STREQ(field, "Lobby");
    EXPECT_EQ(CopyName64Checked(field, std::string("Hall")), field);
    EXPECT_STREQ(field, "Hall");
}
