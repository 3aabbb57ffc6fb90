#pragma once
// The test application for the kit's widget tests. Qt's list of input devices
// is made here before the application object, so that it outlives it: the
// application deletes the devices that key and mouse events made at exit,
// and each device takes itself off that list.
#include <QInputDevice>

#include "tests/support/QtApp.h"

inline QApplication& KitTestApp()
{
    [[maybe_unused]] static const QList<const QInputDevice*> listFirst = QInputDevice::devices();
    return TestQtApp();
}
