#include "ui/shell/DlgCustomiseBars.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"

namespace {
constexpr int kIdRole = Qt::UserRole;

// Language texts of the dialog, with the English ones for before the table is read.
struct DialogText {
    uint32_t id;
    const char* english;
};
constexpr DialogText kTitleText{3306, "Customize"};
constexpr DialogText kCategoriesText{3307, "Categories:"};
constexpr DialogText kCommandsText{3308, "Commands:"};
constexpr DialogText kButtonsText{3309, "Toolbar buttons:"};
constexpr DialogText kAddText{3310, "&Add >"};
constexpr DialogText kRemoveText{3311, "< &Remove"};
constexpr DialogText kUpText{3312, "Move &Up"};
constexpr DialogText kDownText{3313, "Move &Down"};
constexpr DialogText kGroupText{3314, "Begin a &Group"};
constexpr DialogText kResetText{3315, "Re&set"};
constexpr DialogText kAllCommandsText{3316, "All Commands"};
constexpr DialogText kOkText{161, "OK"};
constexpr DialogText kCancelText{1247, "Cancel"};

std::string TextOf(const DialogText& text)
{
    const std::string& table = GetLang().GetText(text.id);
    return table.empty() ? text.english : table;
}

QString Text(const DialogText& text)
{
    return QString::fromStdString(TextOf(text));
}

int32_t IdOf(const QListWidgetItem* item)
{
    return item != nullptr ? item->data(kIdRole).toInt() : 0;
}
} // namespace

CDlgCustomiseBars::CDlgCustomiseBars(CCommandBarCustomisation customisation, QWidget* parent)
    : QDialog(parent), m_Customisation(std::move(customisation))
{
    setWindowTitle(QString::fromStdString(WithoutMnemonic(TextOf(kTitleText))));
    m_pCategories = new QListWidget(this);
    m_pCommands = new QListWidget(this);
    m_pButtons = new QListWidget(this);
    m_pAdd = new QPushButton(Text(kAddText), this);
    m_pRemove = new QPushButton(Text(kRemoveText), this);
    m_pUp = new QPushButton(Text(kUpText), this);
    m_pDown = new QPushButton(Text(kDownText), this);
    m_pGroup = new QCheckBox(Text(kGroupText), this);
    m_pReset = new QPushButton(Text(kResetText), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kCategoriesText), this), 0, 0);
    grid->addWidget(new QLabel(Text(kCommandsText), this), 0, 1);
    grid->addWidget(new QLabel(Text(kButtonsText), this), 0, 3);
    grid->addWidget(m_pCategories, 1, 0);
    grid->addWidget(m_pCommands, 1, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_pAdd);
    middle->addWidget(m_pRemove);
    middle->addStretch();
    grid->addLayout(middle, 1, 2);
    grid->addWidget(m_pButtons, 1, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pUp);
    right->addWidget(m_pDown);
    right->addWidget(m_pGroup);
    right->addStretch();
    right->addWidget(m_pReset);
    grid->addLayout(right, 1, 4);

    auto* box = new QDialogButtonBox(this);
    box->addButton(Text(kOkText), QDialogButtonBox::AcceptRole);
    box->addButton(Text(kCancelText), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);

    for (const CCommandBarCustomisation::Category& category : m_Customisation.Categories())
        m_pCategories->addItem(QString::fromStdString(WithoutMnemonic(category.name)));
    m_pCategories->addItem(Text(kAllCommandsText));

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { ShowCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_pButtons, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        // A new button goes after the chosen one, or at the end.
        const int current = CurrentButton();
        const size_t at = current < 0 ? m_Customisation.Buttons().size() : static_cast<size_t>(current) + 1;
        if (m_Customisation.Add(IdOf(m_pCommands->currentItem()), at))
            ShowButtons(static_cast<int>(std::min(at, m_Customisation.Buttons().size() - 1)));
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        if (current >= 0 && m_Customisation.Remove(static_cast<size_t>(current)))
            ShowButtons(std::min(current, static_cast<int>(m_Customisation.Buttons().size()) - 1));
    });
    connect(m_pUp, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        if (current > 0 && m_Customisation.Move(static_cast<size_t>(current), static_cast<size_t>(current) - 1))
            ShowButtons(current - 1);
    });
    connect(m_pDown, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        if (current >= 0 && m_Customisation.Move(static_cast<size_t>(current), static_cast<size_t>(current) + 1))
            ShowButtons(current + 1);
    });
    connect(m_pGroup, &QCheckBox::toggled, this, [this](bool on) {
        const int current = CurrentButton();
        if (current >= 0 && m_Customisation.Buttons()[static_cast<size_t>(current)].beginGroup != on &&
            m_Customisation.SetBeginGroup(static_cast<size_t>(current), on))
            ShowButtons(current);
    });
    connect(m_pReset, &QPushButton::clicked, this, [this] {
        m_Customisation.Reset();
        ShowButtons(0);
    });

    m_pCategories->setCurrentRow(0);
    ShowButtons(0);
}

void CDlgCustomiseBars::ShowCommands()
{
    const int row = m_pCategories->currentRow();
    const auto& categories = m_Customisation.Categories();
    const std::vector<CCommandBarCustomisation::Command> commands =
        row >= 0 && static_cast<size_t>(row) < categories.size() ? categories[static_cast<size_t>(row)].commands
                                                                 : m_Customisation.AllCommands();
    m_pCommands->clear();
    for (const CCommandBarCustomisation::Command& command : commands) {
        auto* item = new QListWidgetItem(QString::fromStdString(command.caption), m_pCommands);
        item->setData(kIdRole, command.commandId);
    }
    m_pCommands->setCurrentRow(commands.empty() ? -1 : 0);
    UpdateControls();
}

void CDlgCustomiseBars::ShowButtons(int current)
{
    m_pButtons->clear();
    for (const CCommandBarCustomisation::Button& button : m_Customisation.Buttons()) {
        std::string caption = m_Customisation.CaptionOf(button.commandId);
        if (caption.empty())
            caption = std::to_string(button.commandId);
        // A group start shows the bar's divider above the button.
        auto* item = new QListWidgetItem(QString::fromStdString((button.beginGroup ? "| " : "") + caption), m_pButtons);
        item->setData(kIdRole, button.commandId);
    }
    m_pButtons->setCurrentRow(m_pButtons->count() == 0 ? -1 : std::clamp(current, 0, m_pButtons->count() - 1));
    UpdateControls();
}

int CDlgCustomiseBars::CurrentButton() const
{
    const int row = m_pButtons->currentRow();
    return row >= 0 && static_cast<size_t>(row) < m_Customisation.Buttons().size() ? row : -1;
}

void CDlgCustomiseBars::UpdateControls()
{
    const int32_t chosen = IdOf(m_pCommands->currentItem());
    m_pAdd->setEnabled(chosen != 0 && m_Customisation.MayHold(chosen) && !m_Customisation.Holds(chosen));
    const int current = CurrentButton();
    const int count = static_cast<int>(m_Customisation.Buttons().size());
    m_pRemove->setEnabled(current >= 0);
    m_pUp->setEnabled(current > 0);
    m_pDown->setEnabled(current >= 0 && current + 1 < count);
    m_pGroup->setEnabled(current >= 0);
    const QSignalBlocker blocker(m_pGroup);
    m_pGroup->setChecked(current >= 0 && m_Customisation.Buttons()[static_cast<size_t>(current)].beginGroup);
}
