#include "ui/shell/SplashWindow.h"

#include "ui/shell/SplashWnd.h"

void CSplashWindow::Prepare(const std::string& bitmapPath, uint32_t steps)
{
    SetSplashFile(bitmapPath, true);
    SetSplashRange(steps);
}

void CSplashWindow::Create() { ShowSplashScreen(nullptr); }

void CSplashWindow::Advance() { StepSplash(); }
