/*
 * Checks the splash bitmap's path: a global that starts empty, and a function that replaces
 * whatever follows the last slash with the file name, or gives the bare name when there is no
 * slash.
 */
#include "model/SplashBitmapPath.h"

#include <gtest/gtest.h>

#include <string>

TEST(SplashBitmapPath, EmptyUntilStartUpSetsIt)
{
    EXPECT_TRUE(SplashBitmapPath.empty());
}

TEST(SplashBitmapPath, SplashFileLiesInTheProgramsFolder)
{
    struct Case {
        const char* programPath;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/tessary/bin/tessary", "/opt/tessary/bin/Splash.bmp"},
        {"/tessary", "/Splash.bmp"},
        {"bin/tessary", "bin/Splash.bmp"},
        {"tessary", "Splash.bmp"},
        {"/opt/tessary/", "/opt/tessary/Splash.bmp"},
        {"", "Splash.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashBitmapPathFor(c.programPath), c.expected) << c.programPath;
}
