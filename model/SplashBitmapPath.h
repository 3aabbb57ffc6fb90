#pragma once
// The file of the splash picture, which the splash window and the About box load.
#include <string>
#include <string_view>

// Empty until start-up sets it (it stays empty when the splash is switched off).
// Only the main thread reads and writes it.
extern std::string SplashBitmapPath;

// "Splash.bmp" in the folder of the program path: the path up to and including
// its last separator, followed by the file name.
std::string SplashBitmapPathFor(std::string_view programPath);
