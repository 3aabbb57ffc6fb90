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

#include <cstdint>
#include <utility>
#include <vector>

#include "model/PropertyDefinitions.h"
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

// Keys described as a test needs them while it lives; the old descriptors come back after.
class OwnDescriptors {
public:
    OwnDescriptors() = default;
    OwnDescriptors(const OwnDescriptors&) = delete;
    OwnDescriptors& operator=(const OwnDescriptors&) = delete;
    ~OwnDescriptors()
    {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            *GetPropertyDefinition(it->first) = it->second;
    }
    // A shown property of the general type and value size, named by text 1263.
    void Describe(uint32_t key, uint16_t type, uint32_t size)
    {
        PropertyDescriptor* descriptor = GetPropertyDefinition(key);
        m_Saved.emplace_back(key, *descriptor);
        descriptor->word0 = 80 | (1263u << 12);
        descriptor->word1 = type;
        descriptor->word2 = size;
    }

private:
    std::vector<std::pair<uint32_t, PropertyDefinition>> m_Saved;
};

} // namespace propertiespane
