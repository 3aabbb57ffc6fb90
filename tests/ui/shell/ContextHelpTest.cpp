/*
 * Checks that asking for context help with Shift and Ctrl held first shows the topic number in a
 * dialog and then opens the help. The recording help handler and the dialog visitor write to one
 * shared list, g_Steps, so the order of the two can be compared as well as their content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "tests/support/QtApp.h"
#include "ui/kit/DlgHelpID.h"
#include "ui/shell/ContextHelp.h"

namespace {

// What happened, in order: "id <text>" for the help-id dialog, "help <topic>" for the help.
std::vector<std::string> g_Steps;

struct RecordingHelp : IContextHelp {
    void ShowContextHelp(uint32_t topicGroup, const void*) override
    {
        g_Steps.push_back("help " + std::to_string(topicGroup));
    }
};

// Holds the keys as the window system reports them, for the length of a scope.
class HeldKeys {
public:
    explicit HeldKeys(Qt::KeyboardModifiers held)
    {
        m_window.resize(20, 20);
        m_window.show();
        // Sent to the native window, which exists only after show(), so the widget has to be shown
        // first.
        QTest::keyPress(m_window.windowHandle(), Qt::Key_A, held);
    }
    ~HeldKeys() { QTest::keyRelease(m_window.windowHandle(), Qt::Key_A, Qt::NoModifier); }

private:
    QWidget m_window;
};

// Records the help-id dialog's text and closes it, once it is up.
void RecordAndCloseHelpIdDialog()
{
    auto* timer = new QTimer;
    // The dialog is modal and blocks its caller, so this polling must be started before the help
    // is requested; the ticks then arrive from the dialog's own event loop.
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = dynamic_cast<CDlgHelpID*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        g_Steps.push_back("id " + dialog->TextEdit()->text().toStdString());
        EXPECT_TRUE(dialog->TextEdit()->isReadOnly());
        dialog->accept();
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}

} // namespace

TEST(ContextHelp, HelpIdNeedsShiftAndCtrlBoth)
{
    struct Case {
        Qt::KeyboardModifiers held;
        bool wanted;
    } cases[] = {
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::ControlModifier, false},
        {Qt::ShiftModifier | Qt::AltModifier, false},
        {Qt::ShiftModifier | Qt::ControlModifier, true},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpIdWanted(c.held), c.wanted) << c.held.toInt();
}

TEST(ContextHelp, WithShiftAndCtrlHeldTheTopicNumberIsShownBeforeTheHelp)
{
    TestQtApp();
    RecordingHelp help;
    SetContextHelp(&help);
    g_Steps.clear();
    {
        HeldKeys keys(Qt::ShiftModifier | Qt::ControlModifier);
        RecordAndCloseHelpIdDialog();
        // 4000000000 is above 2147483647, the largest signed 32-bit value, so a signed conversion
        // on the way would show up as a negative number.
        GetContextHelp().ShowContextHelp(4000000000u, nullptr);
    }
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"id 4000000000", "help 4000000000"}));

    g_Steps.clear();
    {
        HeldKeys keys(Qt::ControlModifier);
        GetContextHelp().ShowContextHelp(13, nullptr);
    }
    GetContextHelp().ShowContextHelp(24, nullptr);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"help 13", "help 24"}));
    // The handler lives on this test's stack, so it must be unregistered before the test returns.
    SetContextHelp(nullptr);
}
