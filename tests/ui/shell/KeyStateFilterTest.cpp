// The application's key filter: with accelerators off (an edit in place
// runs) a key bound to a shortcut reaches the focused widget and triggers
// nothing; switched on again, the shortcut works as before.
#include "ui/shell/KeyStateFilter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "tests/support/QtApp.h"

TEST(KeyStateFilterTest, ShortcutsSeeNoKeysWhileAcceleratorsAreOff)
{
    QApplication& app = TestQtApp();
    CKeyStateFilter filter;
    app.installEventFilter(&filter);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    QAction action(&window);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    window.addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    filter.SetTranslateAccelerators(false);
    QTest::keyClick(edit, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    filter.SetTranslateAccelerators(true);
    QTest::keyClick(edit, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(triggered, 2);
    app.removeEventFilter(&filter);
}
