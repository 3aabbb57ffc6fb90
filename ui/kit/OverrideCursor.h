#pragma once
// The application's cursor while a long operation runs on the main thread:
// set for the object's life, then the cursor from before comes back.
#include <QApplication>
#include <QCursor>

class COverrideCursor {
public:
    explicit COverrideCursor(Qt::CursorShape shape = Qt::WaitCursor)
    {
        QApplication::setOverrideCursor(QCursor(shape));
    }
    ~COverrideCursor() { QApplication::restoreOverrideCursor(); }
    COverrideCursor(const COverrideCursor&) = delete;
    COverrideCursor& operator=(const COverrideCursor&) = delete;
};
