/*
 * Builds a modal dialog from a TaskDialogSpec and reports the choice as a number. The constructor
 * lays out the parts that the spec fills; a click passes the button's id to done(), and DoModal()
 * returns it from exec(). reject() sends Escape and the close box through the spec's close answer,
 * so such an exit yields an id as well.
 */
#include "ui/shell/TessaryTaskDlg.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/kit/DialogFrame.h"
#include "ui/shell/ContextHelp.h"

namespace {

// Dynamic property in which each link carries its answer id; ButtonFor reads it back.
constexpr const char* kAnswerProperty = "taskAnswer";

QIcon IconOf(TaskIcon icon, const QStyle& style)
{
    switch (icon) {
    case TaskIcon::Error:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case TaskIcon::Question:
        return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case TaskIcon::Warning:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case TaskIcon::Information:
        return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case TaskIcon::None:
        break;
    }
    // A null icon; the constructor does not ask for it, as it skips the icon label for None.
    return {};
}

} // namespace

CTessaryTaskDlg::CTessaryTaskDlg(const TaskDialogSpec& spec, QWidget* owner, bool helpOnF1)
    : QDialog(owner), m_Spec(spec), m_bHelpOnF1(helpOnF1)
{
    CDialogFrame::Apply(*this);
    setWindowTitle(QString::fromStdString(spec.title));
    auto* outer = new QHBoxLayout(this);
    if (spec.icon != TaskIcon::None) {
        auto* icon = new QLabel(this);
        icon->setObjectName("taskIcon");
        icon->setPixmap(IconOf(spec.icon, *style()).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        outer->addWidget(icon);
    }
    auto* column = new QVBoxLayout;
    // Stretch 1 gives the spare width to the texts and buttons, not to the icon.
    outer->addLayout(column, 1);
    if (!spec.instruction.empty()) {
        auto* instruction = new QLabel(QString::fromStdString(spec.instruction), this);
        instruction->setObjectName("taskInstruction");
        QFont font = instruction->font();
        font.setBold(true);
        instruction->setFont(font);
        instruction->setWordWrap(true);
        column->addWidget(instruction);
    }
    if (!spec.content.empty()) {
        auto* content = new QLabel(QString::fromStdString(spec.content), this);
        content->setObjectName("taskContent");
        content->setWordWrap(true);
        if (spec.hyperlinks) {
            content->setTextFormat(Qt::RichText);
            content->setOpenExternalLinks(true);
        }
        column->addWidget(content);
    }
    // Stays null when no button has the default id; then no link is pre-selected here. Of two
    // buttons with that id the first wins.
    QCommandLinkButton* preselected = nullptr;
    for (const TaskButton& button : spec.buttons) {
        auto* link = new QCommandLinkButton(QString::fromStdString(button.text), this);
        link->setProperty(kAnswerProperty, button.id);
        // Enter answers the link that has the focus; the pre-selected one while
        // the focus is elsewhere.
        link->setAutoDefault(true);
        // Copied, because the lambda runs after the constructor has returned and the loop variable
        // is gone.
        const int32_t id = button.id;
        connect(link, &QCommandLinkButton::clicked, this, [this, id] { done(id); });
        column->addWidget(link);
        if (button.id == spec.defaultId && preselected == nullptr)
            preselected = link;
    }
    if (!spec.verification.empty()) {
        m_pVerification = new QCheckBox(QString::fromStdString(spec.verification), this);
        m_pVerification->setObjectName("taskVerification");
        column->addWidget(m_pVerification);
    }
    if (preselected != nullptr) {
        preselected->setDefault(true);
        preselected->setFocus();
    }
    // The link that Enter answers is framed, so that a moved focus shows.
    setStyleSheet(QStringLiteral("QCommandLinkButton:focus { border: 1px solid palette(highlight); border-radius: 3px; }"));
    // A task dialog is not resized, as on the platform it comes from.
    CDialogFrame::FixToContent(*this);
}

QCommandLinkButton* CTessaryTaskDlg::ButtonFor(int32_t id) const
{
    // The links come in the order they were added, so a shared id gives the first.
    for (QCommandLinkButton* link : findChildren<QCommandLinkButton*>())
        if (link->property(kAnswerProperty).toInt() == id)
            return link;
    return nullptr;
}

bool CTessaryTaskDlg::IsVerificationChecked() const
{
    return m_pVerification != nullptr && m_pVerification->isChecked();
}

void CTessaryTaskDlg::reject()
{
    // Without a close answer the dialog stays open. The base reject() is not called, since it
    // would end the box with result 0 instead of an answer id.
    const int32_t answer = CTaskDialogStyle::CloseAnswer(m_Spec);
    if (answer != TA_None)
        done(answer);
}

void CTessaryTaskDlg::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 is taken; with Shift or Ctrl it goes on to QDialog, which also handles Enter
    // and Escape.
    if (m_bHelpOnF1 && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        GetContextHelp().ShowContextHelp(kHelpTopicGroup, nullptr);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
