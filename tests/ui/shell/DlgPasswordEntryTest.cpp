#include "ui/shell/DlgPasswordEntryDerived.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "settings/SecurityProfile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TextsFit.h"
#include "ui/shell/PasswordManager.h"
#include "ui/shell/QtPasswordPrompt.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// Calls the step each time a window of the kind is the active modal one,
// until the step answers true (bounded).
template <class Window>
void WhenModal(std::function<bool(Window&)> step)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, step] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if ((window == nullptr || !step(*window)) && ++*tries < 3000)
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}

// Closes every message box that comes up while it exists, noting the texts
// each showed.
class MessageBoxCloser {
public:
    MessageBoxCloser()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            std::string texts;
            for (QLabel* label : box->findChildren<QLabel*>())
                texts += label->text().toStdString() + "|";
            shown.push_back(texts);
            box->done(1);
        });
        m_Timer.start(10);
    }
    std::vector<std::string> shown;

private:
    QTimer m_Timer;
};

struct Widgets {
    explicit Widgets(QDialog& dialog)
        : password(dialog.findChild<QLineEdit*>("password")),
          confirmation(dialog.findChild<QLineEdit*>("confirmation")),
          prompt(dialog.findChild<QLabel*>("prompt")),
          hint(dialog.findChild<QLabel*>("keyHint"))
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->isDefault())
                ok = button;
        }
    }
    QLineEdit* password;
    QLineEdit* confirmation;
    QLabel* prompt;
    QLabel* hint;
    QPushButton* ok = nullptr;
};

TEST(DlgPasswordEntry, EntryModeAsksAgainAfterAWrongPasswordAndClosesOnTheRightOne)
{
    TestQtApp();
    std::vector<std::string> checked;
    CDlgPasswordEntryDerived dialog(nullptr, 2, [&](const std::string& text) {
        checked.push_back(text);
        return text == HexEncodeText("right") ? PasswordAnswer::Right : PasswordAnswer::Wrong;
    });
    dialog.show();
    Widgets w(dialog);
    ASSERT_TRUE(w.password && w.confirmation && w.prompt && w.ok);
    EXPECT_EQ(dialog.windowTitle().toStdString(), Text(2566));
    EXPECT_EQ(w.prompt->text().toStdString(), Text(1732));
    EXPECT_FALSE(w.confirmation->isVisible());
    EXPECT_TRUE(w.password->isVisible());
    EXPECT_EQ(w.password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.password->maxLength(), 40);

    MessageBoxCloser closer;
    const std::vector<std::string>& boxes = closer.shown;
    QTest::keyClicks(w.password, "wrong");
    w.ok->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(Text(1743)), std::string::npos) << boxes[0];
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(w.password->text().isEmpty());

    QTest::keyClicks(w.password, "right");
    w.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(checked, (std::vector<std::string>{HexEncodeText("wrong"), HexEncodeText("right")}));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST(DlgPasswordEntry, ConfirmModeHandsBackTheNewPasswordTypedTwice)
{
    TestQtApp();
    CDlgPasswordEntryDerived dialog(nullptr, 3);
    dialog.m_bConfirmMode = true;
    dialog.show();
    Widgets w(dialog);
    EXPECT_TRUE(w.confirmation->isVisible());
    EXPECT_EQ(w.prompt->text().toStdString(), Text(1730));

    MessageBoxCloser closer;
    const std::vector<std::string>& boxes = closer.shown;
    w.ok->click(); // two empty fields
    // Typed as text: the test keyboard knows ASCII keys only.
    w.password->setText(QString::fromUtf8("n\xc3\xa9w one"));
    w.confirmation->setText(QString::fromUtf8("n\xc3\xa9w One"));
    w.ok->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(Text(1745)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(Text(1742)), std::string::npos) << boxes[1];
    EXPECT_TRUE(w.password->text().isEmpty());
    EXPECT_TRUE(w.confirmation->text().isEmpty());

    w.password->setText(QString::fromUtf8("n\xc3\xa9w one"));
    w.confirmation->setText(QString::fromUtf8("n\xc3\xa9w one"));
    w.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPassword(), HexEncodeText("n\xc3\xa9w one"));
}

// Every prompt shows whole, its first line too, in both modes and at every
// level (the wrapped prompt was given one line's height and lost its top).
TEST(DlgPasswordEntry, ThePromptAndTheLabelsShowWhole)
{
    TestQtApp();
    static std::atomic<uint32_t> keys{3}; // the hint's longest text
    CDlgPasswordEntry::SetKeyStateReader([] { return keys.load(); });
    struct Case {
        int32_t level;
        bool confirm;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, false},
                         Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.confirm ? " confirm" : " entry"));
        CDlgPasswordEntryDerived dialog(nullptr, c.level);
        dialog.m_bConfirmMode = c.confirm;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Widgets w(dialog);
        ASSERT_NE(w.prompt, nullptr);
        EXPECT_FALSE(w.prompt->text().isEmpty());
        EXPECT_EQ(LabelsCut(dialog), "");
        EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
    }
    CDlgPasswordEntry::SetKeyStateReader(nullptr);
}

TEST(DlgPasswordEntry, TheKeyHintFollowsCapsLockWhileTheDialogIsOpen)
{
    TestQtApp();
    static std::atomic<uint32_t> keys{1};
    CDlgPasswordEntry::SetKeyStateReader([] { return keys.load(); });
    {
        CDlgPasswordEntryDerived dialog(nullptr, 1);
        dialog.show();
        Widgets w(dialog);
        EXPECT_EQ(w.hint->text().toStdString(), "Num Lock ON");
        keys = 3;
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.hint->text() == "Num Lock and Caps Lock ON"; }, 30000));
        keys = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.hint->text().isEmpty(); }, 30000));
    }
    CDlgPasswordEntry::SetKeyStateReader(nullptr);
}

TEST(DlgPasswordEntry, TheAccessCheckAsksInTheDialogAndStoresTheProvedDefaultAsAHash)
{
    TestQtApp();
    const std::string file =
        std::string(std::getenv("TESSARY_MACHINE_PROFILE_FOLDER")) + "/" + CSecurityProfile::kFileName;
    std::filesystem::remove(file);
    CSecurityProfile security;
    ASSERT_EQ(security.Start(), 0);
    CApplicationState state;
    state.SetUserMode(0x1000000);
    CQtPasswordPrompt prompt;
    CPasswordManager store(security, state, prompt, CPasswordManager::Options{false, [] { return false; }});

    int asked = 0;
    WhenModal<CDlgPasswordEntryDerived>([&asked](CDlgPasswordEntryDerived& dialog) {
        Widgets w(dialog);
        ++asked;
        QTest::keyClicks(w.password, asked == 1 ? "Dimmer-204" : "");
        w.ok->click();
        return true;
    });
    EXPECT_TRUE(store.CheckAccessLevelPassword(4, true, 0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store.GetCurrentAccessLevel(), 4);
    EXPECT_EQ(security.GetString("Level4", "").rfind("$argon2id$", 0), 0u);

    // Cancelled: refused.
    store.SetCurrentAccessLevel(0);
    WhenModal<CDlgPasswordEntryDerived>([](CDlgPasswordEntryDerived& dialog) {
        dialog.reject();
        return true;
    });
    EXPECT_FALSE(store.CheckAccessLevelPassword(4, true, 0));
    EXPECT_EQ(store.GetCurrentAccessLevel(), 0);
}

} // namespace
