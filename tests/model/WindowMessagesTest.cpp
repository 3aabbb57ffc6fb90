#include "model/WindowMessages.h"

#include <gtest/gtest.h>

namespace {

// The messages must not collide with each other nor leave the application's range.
TEST(WindowMessages, DistinctNumbersInApplicationRange)
{
    EXPECT_NE(FindReplaceMessage, ExpandFromTrayMessage);
    for (uint32_t message : {FindReplaceMessage, ExpandFromTrayMessage}) {
        EXPECT_GE(message, kAppMessageFirst);
        EXPECT_LE(message, kAppMessageLast);
    }
}

} // namespace
