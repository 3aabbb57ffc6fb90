#include "ui/kit/AppWaitCursor.h"

#include <QApplication>

void EndAppWaitCursor()
{
    if (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}
