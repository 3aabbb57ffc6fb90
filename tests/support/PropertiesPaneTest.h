#pragma once
// What the offscreen tests of the properties pane share: the application made
// the way the key events need it, a selection of one node, and typing a value
// into a row of the grid the way a user does.
#include <QApplication>
#include <QCoreApplication>
#include <QInputDevice>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "tests/support/QtApp.h"
#include "ui/properties/PropertiesSelectionSource.h"

class CXNode;

namespace propertiespane {

// Qt's list of input devices is made before the application object, so that
// it outlives the devices the key events made, which take themselves off it.
inline QApplication& App()
{
    [[maybe_unused]] static const QList<const QInputDevice*> listFirst = QInputDevice::devices();
    return TestQtApp();
}

struct OneNodeSource : IPropertiesSelectionSource {
    std::vector<CXNode*> GetSelection() override { return {node}; }
    CXNode* node = nullptr;
};

// Opens the row's value editor, replaces its text and presses Return; false
// when no editor opened.
inline bool TypeIntoRow(QTreeWidget& grid, QTreeWidgetItem& row, const char* text)
{
    grid.setCurrentItem(&row, 1);
    grid.editItem(&row, 1);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    if (editor == nullptr)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Waits, pumping events, until the condition holds (at most half a minute).
template <class Condition>
void WaitFor(Condition done)
{
    static_cast<void>(QTest::qWaitFor([&] { return done(); }, 30000)); // the caller checks what it waited for
}

} // namespace propertiespane
