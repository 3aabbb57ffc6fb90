#include "model/SplashBitmapPath.h"

std::string SplashBitmapPath;

std::string SplashBitmapPathFor(std::string_view programPath)
{
    const size_t separator = programPath.rfind('/');
    std::string path(separator == std::string_view::npos ? std::string_view() : programPath.substr(0, separator + 1));
    path += "Splash.bmp";
    return path;
}
