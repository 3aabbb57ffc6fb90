// The options and the user modes on the main window with the sample design,
// over the real password store and its dialogs: a level's new password set in
// Tools > Options is the one the User Mode menu then asks for, it is kept as
// an Argon2id hash, and a wrong one leaves the mode as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "settings/SecurityProfile.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/DlgOptions.h"
#include "ui/shell/DlgPasswordEntryDerived.h"
#include "ui/shell/PasswordManager.h"
#include "ui/shell/QtNewPasswordDialog.h"
#include "ui/shell/QtPasswordPrompt.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {

constexpr uint32_t kLevel2Mode = 0x4000000;
constexpr uint32_t kWrongPasswordText = 1743;

// Answers the modal windows as they come up, one step each, in order: a step
// takes the active modal window when it is of its kind. A window once answered
// is taken again only after another has been up (a wrong password's message
// box). Buttons are clicked after the step's turn, as a click may run a modal
// window of its own. A window that no step takes in time is closed, so that a
// fault fails the test instead of holding it.
class ModalScript {
public:
    enum class Kind { Entry, NewPassword, MessageBox };

    ModalScript()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
        m_Timer.start(10);
    }

    // Types the password (its text; twice for a new one) and presses OK.
    void Type(Kind kind, const std::string& password) { m_Steps.push_back({kind, password, false}); }
    void Cancel(Kind kind) { m_Steps.push_back({kind, {}, true}); }
    // A message box is noted and closed.
    void CloseMessageBox() { m_Steps.push_back({Kind::MessageBox, {}, true}); }

    // Whether every step has been taken, within a generous bound.
    bool Finished()
    {
        return QTest::qWaitFor([this] { return m_Steps.empty(); }, 30000);
    }

    std::vector<Kind> seen;
    std::vector<std::string> messages;
    // Windows no step took.
    int unanswered = 0;

private:
    struct Step {
        Kind kind;
        std::string password;
        bool cancel;
    };

    static bool KindOf(QWidget* window, Kind& kind)
    {
        if (qobject_cast<CTessaryTaskDlg*>(window) != nullptr) {
            kind = Kind::MessageBox;
            return true;
        }
        if (qobject_cast<CDlgPasswordEntryDerived*>(window) == nullptr)
            return false;
        auto* confirmation = window->findChild<QLineEdit*>(QStringLiteral("confirmation"));
        kind = confirmation != nullptr && confirmation->isVisible() ? Kind::NewPassword : Kind::Entry;
        return true;
    }

    static QPushButton* DefaultButton(QWidget& window)
    {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->isDefault())
                return button;
        }
        return nullptr;
    }

    void Poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (window != m_LastAnswered)
            m_LastAnswered = nullptr;
        Kind kind{};
        if (window == nullptr || window == m_LastAnswered || !KindOf(window, kind)) {
            m_Waited = 0;
            return;
        }
        if (m_Steps.empty() || m_Steps.front().kind != kind) {
            if (++m_Waited < 3000)
                return;
            ++unanswered;
            m_Waited = 0;
            QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
            m_LastAnswered = window;
            return;
        }
        m_Waited = 0;
        const Step step = m_Steps.front();
        m_Steps.pop_front();
        seen.push_back(kind);
        m_LastAnswered = window;
        if (kind == Kind::MessageBox) {
            std::string texts;
            for (QLabel* label : window->findChildren<QLabel*>())
                texts += label->text().toStdString() + "|";
            messages.push_back(texts);
            static_cast<CTessaryTaskDlg*>(window)->done(1);
            return;
        }
        auto* dialog = static_cast<QDialog*>(window);
        if (step.cancel) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        const QString text = QString::fromStdString(step.password);
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                edit->setText(text);
        }
        if (QPushButton* ok = DefaultButton(*dialog))
            QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
    }

    QTimer m_Timer;
    std::deque<Step> m_Steps;
    QPointer<QWidget> m_LastAnswered;
    int m_Waited = 0;
};

using Kind = ModalScript::Kind;

std::ostream& operator<<(std::ostream& out, Kind kind)
{
    switch (kind) {
    case Kind::Entry:
        return out << "password entry";
    case Kind::NewPassword:
        return out << "new password";
    case Kind::MessageBox:
        return out << "message box";
    }
    return out;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of an entry as the profile file holds it; empty when it has none.
std::string StoredValue(const std::string& path, const char* entry)
{
    rapidjson::Document document;
    document.Parse(FileText(path).c_str());
    if (!document.IsObject() || !document.HasMember("BrenikProfile") || !document["BrenikProfile"].IsObject())
        return {};
    const rapidjson::Value& profile = document["BrenikProfile"];
    if (!profile.HasMember(entry) || !profile[entry].IsObject() || !profile[entry].HasMember("value") ||
        !profile[entry]["value"].IsString())
        return {};
    return profile[entry]["value"].GetString();
}

class OptionsPasswordsFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleFrameTest::SetUp());
        // A security profile of this test's own, at its defaults.
        const std::string file =
            std::string(std::getenv("TESSARY_MACHINE_PROFILE_FOLDER")) + "/" + CSecurityProfile::kFileName;
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".corrupted");
        ASSERT_EQ(security.Start(), 0);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        // Developer mode would grant every level: it is off, as in a release build.
        CPasswordManager::Options options;
        options.developmentShortcuts = false;
        options.isDeveloperMode = [] { return false; };
        store = std::make_unique<CPasswordManager>(security, GetApplicationState(), prompt, options);
        SetAccessLevelCheck(store.get());
        SetNewPasswordDialog(&newPasswordDialog);
    }
    void TearDown() override
    {
        SetNewPasswordDialog(nullptr);
        SetAccessLevelCheck(nullptr);
        store.reset();
        SampleFrameTest::TearDown();
    }

    // Tools > Options on the frame: the dialog it opened, shown.
    static CDlgOptions* OpenOptions(CCmdHandler& frame)
    {
        frame.OnCommand(51530);
        auto* dialog = frame.findChild<CDlgOptions*>();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr && !QTest::qWaitForWindowExposed(dialog))
            ADD_FAILURE() << "the options dialog is not shown";
        return dialog;
    }
    static bool Closed(CCmdHandler& frame)
    {
        return QTest::qWaitFor([&frame] { return frame.findChild<CDlgOptions*>() == nullptr; }, 30000);
    }
    // Edits the level's password item as the user does; the item's row.
    static QTreeWidgetItem* EditPassword(CDlgOptions& dialog, int32_t level)
    {
        QTreeWidgetItem* row = dialog.RowOf(dialog.Model().FindPassword(level));
        EXPECT_NE(row, nullptr) << level;
        if (row != nullptr) {
            dialog.Grid()->setCurrentItem(row, 1);
            dialog.Grid()->editItem(row, 1);
        }
        return row;
    }

    ManualTimers timers;
    CSecurityProfile security;
    CQtPasswordPrompt prompt;
    CQtNewPasswordDialog newPasswordDialog;
    std::unique_ptr<CPasswordManager> store;
};

TEST_F(OptionsPasswordsFrameTest, ANewPasswordSetInTheOptionsGuardsItsUserMode)
{
    const std::string newPassword = "Stage-Left 7";
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);

    // Level 2 still has the shared default, which grants it without a question:
    // only the new password is asked, twice.
    {
        CDlgOptions* dialog = OpenOptions(*frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Model().FindCategory(2933), nullptr);
        ModalScript script;
        script.Type(Kind::NewPassword, newPassword);
        QTreeWidgetItem* row = EditPassword(*dialog, 2);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.seen, std::vector<Kind>{Kind::NewPassword});
        EXPECT_EQ(script.unanswered, 0);
        EXPECT_TRUE(QTest::qWaitFor([row] { return row->font(1).bold(); }, 30000));
        // Not stored before OK.
        EXPECT_NE(security.GetString("Level2", "").rfind(CPasswordManager::kHashPrefix, 0), 0u);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(Closed(*frame));
    }
    const std::string path = security.GetFilePath();
    EXPECT_TRUE(WaitUntil([&] { return StoredValue(path, "Level2").rfind("$argon2id$", 0) == 0; }))
        << "Level2 is not a hash in " << path;
    EXPECT_EQ(FileText(path).find(newPassword), std::string::npos);
    EXPECT_EQ(FileText(path).find(HexEncodeText(newPassword)), std::string::npos);

    // Down to the lowest mode, then level 2 asks for the new password.
    frame->OnCommand(51928);
    EXPECT_EQ(GetApplicationState().GetUserMode(), kUserLevelLowest);
    {
        ModalScript script;
        script.Type(Kind::Entry, newPassword);
        frame->OnCommand(51930);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.seen, std::vector<Kind>{Kind::Entry});
        EXPECT_EQ(script.unanswered, 0);
    }
    EXPECT_EQ(GetApplicationState().GetUserMode(), kLevel2Mode);
    {
        CDlgOptions* dialog = OpenOptions(*frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dialog->Model().FindCategory(2933), nullptr);
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        EXPECT_TRUE(Closed(*frame));
    }

    // A wrong password is asked again with its message; cancelled, the mode stays the lowest.
    frame->OnCommand(51928);
    {
        ModalScript script;
        script.Type(Kind::Entry, "lumen");
        script.CloseMessageBox();
        script.Cancel(Kind::Entry);
        frame->OnCommand(51930);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.seen, (std::vector<Kind>{Kind::Entry, Kind::MessageBox, Kind::Entry}));
        EXPECT_EQ(script.unanswered, 0);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_NE(script.messages[0].find(GetLang().GetText(kWrongPasswordText)), std::string::npos)
            << script.messages[0];
    }
    EXPECT_EQ(GetApplicationState().GetUserMode(), kUserLevelLowest);

    // Now that it is no default, changing it in the options asks for it first.
    {
        CDlgOptions* dialog = OpenOptions(*frame);
        ASSERT_NE(dialog, nullptr);
        ModalScript script;
        script.Type(Kind::Entry, newPassword);
        script.Cancel(Kind::NewPassword);
        QTreeWidgetItem* row = EditPassword(*dialog, 2);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.seen, (std::vector<Kind>{Kind::Entry, Kind::NewPassword}));
        EXPECT_EQ(script.unanswered, 0);
        EXPECT_FALSE(dialog->Model().FindPassword(2)->IsValueChanged());
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        EXPECT_TRUE(Closed(*frame));
    }
    frame->Shutdown();
}

TEST_F(OptionsPasswordsFrameTest, NoPasswordRowTellsThePasswordsLength)
{
    // The defaults of 5, 10 and 12 characters in the older form, and a hash.
    store->SetAccessLevelPassword(HexEncodeText("a hashed password"), 3);
    ASSERT_EQ(security.GetString("Level3", "").rfind(CPasswordManager::kHashPrefix, 0), 0u);
    GetApplicationState().SetUserMode(kUserLevelHighest);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDlgOptions* dialog = OpenOptions(*frame);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> shown;
    for (int32_t level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        QTreeWidgetItem* row = dialog->RowOf(dialog->Model().FindPassword(level));
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->isHidden());
        EXPECT_EQ(row->text(1).toStdString(), "********");
        EXPECT_TRUE(row->toolTip(1).isEmpty()) << row->toolTip(1).toStdString();
        shown.push_back(row->text(1).toStdString());
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), shown.front()), 5);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed(*frame));
    frame->Shutdown();
}

} // namespace
