#pragma once
// The one Qt application object that widget tests need, made on first use
// (offscreen: ctest sets QT_QPA_PLATFORM) and deleted at the end of main, with
// its input devices first, before Qt's own static objects go.
#include <QApplication>
#include <QInputDevice>

#include "tests/support/TestExit.h"

inline QApplication& TestQtApp()
{
    static int argc = 1;
    static char name[] = "tessary-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app == nullptr) {
        app = new QApplication(argc, argv);
        AtEndOfMain([] {
            for (const QInputDevice* device : QInputDevice::devices())
                delete device;
            delete app;
            app = nullptr;
        });
    }
    return *app;
}
