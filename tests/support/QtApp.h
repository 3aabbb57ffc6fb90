#pragma once
// The one Qt application object that widget tests need, made on first use
// (offscreen: ctest sets QT_QPA_PLATFORM).
#include <QApplication>

inline QApplication& TestQtApp()
{
    static int argc = 1;
    static char name[] = "tessary-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
