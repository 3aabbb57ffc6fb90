/*
 * Lets the user rearrange the toolbar, give commands keys and set bar options on three tab pages,
 * working on the copies in m_Customisation, m_Keyboard and m_Options. On the first two pages a
 * click changes a copy, and the lists are then refilled from it, so rows and model entries keep
 * the same order. Refills run one way: ShowButtons calls ShowMenuCommands, which calls
 * UpdateControls; ShowKeyCommands calls ShowCurrentKeys, which calls UpdateKeyControls. Signals
 * are blocked at points along these chains so that a refill does not set off handlers meant for
 * the user.
 */
#include "ui/shell/DlgCustomiseBars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"

namespace {
// The command id behind a list row. Handlers work with this id, since captions need not be unique
// and change with the language.
constexpr int kIdRole = Qt::UserRole;
// The portable form of a key combination, kept beside the native text that the row shows.
constexpr int kKeysRole = Qt::UserRole + 1;

// Language texts of the dialog, with the English ones for before the table is read.
struct DialogText {
    uint32_t id;
    const char* english;
};
constexpr DialogText kTitleText{3306, "Customize"};
constexpr DialogText kCategoriesText{3307, "Categories:"};
constexpr DialogText kCommandsText{3308, "Commands:"};
constexpr DialogText kButtonsText{3309, "Toolbar buttons:"};
// The letter after & is the Alt key of the control. The English letters differ within each page,
// but S and L each occur on two pages, which works because only one page is visible at a time.
constexpr DialogText kAddText{3310, "&Add >"};
constexpr DialogText kRemoveText{3311, "< &Remove"};
constexpr DialogText kUpText{3312, "Move &Up"};
constexpr DialogText kDownText{3313, "Move &Down"};
constexpr DialogText kGroupText{3314, "Begin a &Group"};
constexpr DialogText kResetText{3315, "Re&set"};
constexpr DialogText kAllCommandsText{3316, "All Commands"};
constexpr DialogText kCommandsPageText{3342, "Commands"};
constexpr DialogText kKeyboardPageText{3343, "Keyboard"};
constexpr DialogText kOptionsPageText{3344, "Options"};
constexpr DialogText kCategoryText{3345, "Category:"};
constexpr DialogText kCurrentKeysText{3346, "Current keys:"};
constexpr DialogText kNewKeysText{3347, "Press new shortcut key:"};
constexpr DialogText kAssignedToText{3348, "Currently assigned to:"};
constexpr DialogText kUnassignedText{3349, "(Unassigned)"};
constexpr DialogText kAssignText{3350, "A&ssign"};
constexpr DialogText kRemoveKeyText{3351, "Remo&ve"};
constexpr DialogText kResetKeysText{3352, "Reset A&ll"};
constexpr DialogText kLargeIconsText{3353, "&Large icons"};
constexpr DialogText kScreenTipsText{3354, "Show Screen&Tips on toolbars"};
constexpr DialogText kShortcutsInTipsText{3355, "Show shortcut &keys in ScreenTips"};
// Used in four places: the last category, its single entry, the title of the menu box and the
// first name of a newly added menu. A change here shows in all of them.
constexpr DialogText kNewMenuText{3356, "New Menu"};
constexpr DialogText kMenuNameText{3357, "&Name:"};
constexpr DialogText kMenuCommandsText{3358, "Menu commands:"};
constexpr DialogText kAddToMenuText{3359, "Add to &Menu"};
constexpr DialogText kRemoveFromMenuText{3360, "Remove from M&enu"};
constexpr DialogText kOtherCommandText{3361, "(A command without a menu entry)"};
constexpr DialogText kOkText{161, "OK"};
constexpr DialogText kCancelText{1247, "Cancel"};

std::string TextOf(const DialogText& text)
{
    // An empty table entry counts as missing, so the dialog is readable even before a language is
    // loaded.
    const std::string& table = GetLang().GetText(text.id);
    return table.empty() ? text.english : table;
}

QString Text(const DialogText& text)
{
    return QString::fromStdString(TextOf(text));
}

// Gives 0 when there is no item, so callers can pass currentItem() unchecked and treat 0 as no
// command.
int32_t IdOf(const QListWidgetItem* item)
{
    return item != nullptr ? item->data(kIdRole).toInt() : 0;
}

// Turns the stored form into the one of the platform: "Ctrl+S" stays as it is on Windows but shows
// the Command symbol on macOS. The result is for display only and is not passed back to
// m_Keyboard.
QString KeysShown(const std::string& portable)
{
    return QKeySequence::fromString(QString::fromStdString(portable), QKeySequence::PortableText)
        .toString(QKeySequence::NativeText);
}
} // namespace

CDlgCustomiseBars::CDlgCustomiseBars(CCommandBarCustomisation customisation, CKeyboardCustomisation keyboard,
                                     CCommandBarOptions options, QWidget* parent)
    : QDialog(parent), m_Customisation(std::move(customisation)), m_Keyboard(std::move(keyboard)),
      m_Options(options)
{
    // A window title would show the & of a menu text literally, so the title and the tab names
    // have it removed.
    setWindowTitle(QString::fromStdString(WithoutMnemonic(TextOf(kTitleText))));
    m_pPages = new QTabWidget(this);
    m_pPages->addTab(MakeCommandsPage(), QString::fromStdString(WithoutMnemonic(TextOf(kCommandsPageText))));
    m_pPages->addTab(MakeKeyboardPage(), QString::fromStdString(WithoutMnemonic(TextOf(kKeyboardPageText))));
    m_pPages->addTab(MakeOptionsPage(), QString::fromStdString(WithoutMnemonic(TextOf(kOptionsPageText))));

    auto* box = new QDialogButtonBox(this);
    box->addButton(Text(kOkText), QDialogButtonBox::AcceptRole);
    box->addButton(Text(kCancelText), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPages);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The pages must exist by now, because this row change runs ShowCommands and UpdateControls,
    // which use the widgets of the whole commands page.
    m_pCategories->setCurrentRow(0);
    ShowButtons(0);
    // The combo box already stands at 0 since its first item was added, so this emits no signal
    // and ShowKeyCommands has to be called directly.
    m_pKeyCategories->setCurrentIndex(0);
    ShowKeyCommands();
}

QWidget* CDlgCustomiseBars::MakeCommandsPage()
{
    auto* page = new QWidget(this);
    m_pCategories = new QListWidget(page);
    m_pCommands = new QListWidget(page);
    m_pButtons = new QListWidget(page);
    m_pAdd = new QPushButton(Text(kAddText), page);
    m_pRemove = new QPushButton(Text(kRemoveText), page);
    m_pUp = new QPushButton(Text(kUpText), page);
    m_pDown = new QPushButton(Text(kDownText), page);
    m_pGroup = new QCheckBox(Text(kGroupText), page);
    m_pReset = new QPushButton(Text(kResetText), page);
    m_pMenuName = new QLineEdit(page);
    // Limits typing to the longest menu name the model allows.
    m_pMenuName->setMaxLength(static_cast<int>(CCommandBarCustomisation::kMaxMenuName));
    m_pMenuCommands = new QListWidget(page);
    m_pAddToMenu = new QPushButton(Text(kAddToMenuText), page);
    m_pRemoveFromMenu = new QPushButton(Text(kRemoveFromMenuText), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(Text(kCategoriesText), page), 0, 0);
    grid->addWidget(new QLabel(Text(kCommandsText), page), 0, 1);
    grid->addWidget(new QLabel(Text(kButtonsText), page), 0, 3);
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

    // The chosen button's menu, when it is one of the user's own.
    auto* menuBox = new QGroupBox(Text(kNewMenuText), page);
    auto* menuGrid = new QGridLayout(menuBox);
    auto* nameLabel = new QLabel(Text(kMenuNameText), menuBox);
    // The buddy makes the label's Alt key, N in English, move the focus to the name edit.
    nameLabel->setBuddy(m_pMenuName);
    menuGrid->addWidget(nameLabel, 0, 0);
    menuGrid->addWidget(m_pMenuName, 0, 1);
    menuGrid->addWidget(new QLabel(Text(kMenuCommandsText), menuBox), 1, 0, 1, 2);
    menuGrid->addWidget(m_pMenuCommands, 2, 0, 1, 2);
    auto* menuButtons = new QVBoxLayout;
    menuButtons->addWidget(m_pAddToMenu);
    menuButtons->addWidget(m_pRemoveFromMenu);
    menuButtons->addStretch();
    menuGrid->addLayout(menuButtons, 2, 2);
    grid->addWidget(menuBox, 2, 0, 1, 5);

    // Row i of the list is entry i of Categories(); CommandsOfCategory depends on that.
    for (const CCommandBarCustomisation::Category& category : m_Customisation.Categories())
        m_pCategories->addItem(QString::fromStdString(WithoutMnemonic(category.name)));
    // These two rows must stay last and in this order. With 5 categories, row 5 is past the end of
    // Categories() and so means all commands, while row 6, the last row, is recognised by
    // ShowCommands as the new menu.
    m_pCategories->addItem(Text(kAllCommandsText));
    m_pCategories->addItem(Text(kNewMenuText));

    // Connected after the categories are filled in, so that filling does not run ShowCommands. The
    // constructor chooses the first row once all pages are built.
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { ShowCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_pButtons, &QListWidget::currentRowChanged, this, [this] {
        ShowMenuCommands(0);
    });
    connect(m_pMenuCommands, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        // A new button goes after the chosen one, or at the end.
        const int current = CurrentButton();
        // With row 2 chosen the new button goes to index 3; with none chosen, to the end.
        const size_t at = current < 0 ? m_Customisation.Buttons().size() : static_cast<size_t>(current) + 1;
        const int32_t chosen = IdOf(m_pCommands->currentItem());
        // The menu entry carries kNewMenuEntry instead of a command id, so it has to be told apart
        // before Add. AddNewMenu reports failure as 0.
        const bool added = chosen == kNewMenuEntry ? m_Customisation.AddNewMenu(TextOf(kNewMenuText), at) != 0
                                                   : m_Customisation.Add(chosen, at);
        // Chooses the button just added. The size is read again after the insertion, so the last
        // valid index includes the new button.
        if (added)
            ShowButtons(static_cast<int>(std::min(at, m_Customisation.Buttons().size() - 1)));
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        // The choice stays at the same index, which now holds the following button. After removing
        // row 3 of 4, min(3, 2) chooses row 2; after removing the only button the result is -1,
        // and ShowButtons chooses nothing.
        if (current >= 0 && m_Customisation.Remove(static_cast<size_t>(current)))
            ShowButtons(std::min(current, static_cast<int>(m_Customisation.Buttons().size()) - 1));
    });
    connect(m_pUp, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        // The choice follows the button to its new index, so repeated clicks keep moving the same
        // one.
        if (current > 0 && m_Customisation.Move(static_cast<size_t>(current), static_cast<size_t>(current) - 1))
            ShowButtons(current - 1);
    });
    connect(m_pDown, &QPushButton::clicked, this, [this] {
        const int current = CurrentButton();
        // At the last button the target index would be past the end; UpdateControls keeps the Down
        // button disabled there.
        if (current >= 0 && m_Customisation.Move(static_cast<size_t>(current), static_cast<size_t>(current) + 1))
            ShowButtons(current + 1);
    });
    connect(m_pGroup, &QCheckBox::toggled, this, [this](bool on) {
        const int current = CurrentButton();
        // The comparison skips a toggle that matches the model already. A real change refills the
        // list, because the group mark is part of the row's text.
        if (current >= 0 && m_Customisation.Buttons()[static_cast<size_t>(current)].beginGroup != on &&
            m_Customisation.SetBeginGroup(static_cast<size_t>(current), on))
            ShowButtons(current);
    });
    connect(m_pReset, &QPushButton::clicked, this, [this] {
        m_Customisation.Reset();
        ShowButtons(0);
    });
    // textEdited comes from typing only, not from setText, so filling the edit in ShowMenuCommands
    // renames nothing. Trimming makes a name of spaces count as empty.
    connect(m_pMenuName, &QLineEdit::textEdited, this, [this](const QString& name) {
        // An empty name is not taken; the menu keeps its last one.
        const int current = CurrentButton();
        if (current >= 0 && m_Customisation.RenameMenu(CurrentMenu(), name.trimmed().toStdString()))
            m_pButtons->item(current)->setText(name.trimmed());
    });
    connect(m_pAddToMenu, &QPushButton::clicked, this, [this] {
        // The count is taken before the refill: with 3 commands shown it is 3, the index of a
        // fourth row. ShowMenuCommands limits it to the rows there are.
        if (m_Customisation.AddToMenu(CurrentMenu(), IdOf(m_pCommands->currentItem())))
            ShowMenuCommands(m_pMenuCommands->count());
    });
    connect(m_pRemoveFromMenu, &QPushButton::clicked, this, [this] {
        const int row = m_pMenuCommands->currentRow();
        // Keeps the same row, now the following command, or the last one if the end of the list
        // was removed.
        if (row >= 0 && m_Customisation.RemoveFromMenu(CurrentMenu(), static_cast<size_t>(row)))
            ShowMenuCommands(row);
    });
    return page;
}

QWidget* CDlgCustomiseBars::MakeKeyboardPage()
{
    auto* page = new QWidget(this);
    m_pKeyCategories = new QComboBox(page);
    m_pKeyCommands = new QListWidget(page);
    m_pCurrentKeys = new QListWidget(page);
    m_pNewKeys = new QKeySequenceEdit(page);
    m_pAssignedTo = new QLabel(page);
    m_pAssign = new QPushButton(Text(kAssignText), page);
    m_pRemoveKey = new QPushButton(Text(kRemoveKeyText), page);
    m_pResetKeys = new QPushButton(Text(kResetKeysText), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(Text(kCategoryText), page), 0, 0);
    grid->addWidget(m_pKeyCategories, 1, 0);
    grid->addWidget(new QLabel(Text(kCommandsText), page), 2, 0);
    grid->addWidget(m_pKeyCommands, 3, 0, 5, 1);
    grid->addWidget(new QLabel(Text(kCurrentKeysText), page), 0, 1);
    grid->addWidget(m_pCurrentKeys, 1, 1, 3, 1);
    grid->addWidget(new QLabel(Text(kNewKeysText), page), 4, 1);
    grid->addWidget(m_pNewKeys, 5, 1);
    grid->addWidget(new QLabel(Text(kAssignedToText), page), 6, 1);
    grid->addWidget(m_pAssignedTo, 7, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pAssign);
    buttons->addWidget(m_pRemoveKey);
    buttons->addWidget(m_pResetKeys);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 2, 7, 1);
    // The lists take the room; the labels stay by what they name.
    grid->setRowStretch(3, 1);
    grid->setRowStretch(7, 1);

    for (const CCommandBarCustomisation::Category& category : m_Customisation.Categories())
        m_pKeyCategories->addItem(QString::fromStdString(WithoutMnemonic(category.name)));
    // There is no new menu entry here, as keys go to commands. The row after the categories again
    // means all commands.
    m_pKeyCategories->addItem(Text(kAllCommandsText));

    connect(m_pKeyCategories, &QComboBox::currentIndexChanged, this, [this] { ShowKeyCommands(); });
    connect(m_pKeyCommands, &QListWidget::currentRowChanged, this, [this] { ShowCurrentKeys(0); });
    connect(m_pCurrentKeys, &QListWidget::currentRowChanged, this, [this] { UpdateKeyControls(); });
    // Also runs when the edit is cleared in code, which empties the assigned-to label and disables
    // Assign.
    connect(m_pNewKeys, &QKeySequenceEdit::keySequenceChanged, this, [this] { UpdateKeyControls(); });
    connect(m_pAssign, &QPushButton::clicked, this, [this] {
        const std::string keys = NewKeys();
        if (m_Keyboard.Assign(IdOf(m_pKeyCommands->currentItem()), keys)) {
            m_pNewKeys->clear();
            // The count is still that of the old rows, so the choice goes to the row after them,
            // limited to the last one.
            ShowCurrentKeys(m_pCurrentKeys->count());
        }
    });
    connect(m_pRemoveKey, &QPushButton::clicked, this, [this] {
        // Row and item are taken before the removal, as the refill deletes the items. The key is
        // identified by its portable text, not by the native text on show.
        const int row = m_pCurrentKeys->currentRow();
        QListWidgetItem* item = m_pCurrentKeys->currentItem();
        if (item != nullptr &&
            m_Keyboard.Remove(IdOf(m_pKeyCommands->currentItem()), item->data(kKeysRole).toString().toStdString()))
            ShowCurrentKeys(row);
    });
    connect(m_pResetKeys, &QPushButton::clicked, this, [this] {
        // Resets the keys of all commands, not just those of the chosen one.
        m_Keyboard.Reset();
        ShowCurrentKeys(0);
    });
    return page;
}

QWidget* CDlgCustomiseBars::MakeOptionsPage()
{
    auto* page = new QWidget(this);
    m_pLargeIcons = new QCheckBox(Text(kLargeIconsText), page);
    m_pScreenTips = new QCheckBox(Text(kScreenTipsText), page);
    m_pShortcutsInTips = new QCheckBox(Text(kShortcutsInTipsText), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pLargeIcons);
    layout->addWidget(m_pScreenTips);
    layout->addWidget(m_pShortcutsInTips);
    layout->addStretch();
    // The boxes are set before their signals are connected, so showing the options does not write
    // to them.
    m_pLargeIcons->setChecked(m_Options.largeIcons);
    m_pScreenTips->setChecked(m_Options.screenTips);
    m_pShortcutsInTips->setChecked(m_Options.shortcutsInTips);
    // The keys show in tips only while tips show.
    m_pShortcutsInTips->setEnabled(m_Options.screenTips);
    connect(m_pLargeIcons, &QCheckBox::toggled, this, [this](bool on) { m_Options.largeIcons = on; });
    // Turning tips off only disables the shortcut box. Its tick and m_Options.shortcutsInTips are
    // kept and apply again when tips are turned back on.
    connect(m_pScreenTips, &QCheckBox::toggled, this, [this](bool on) {
        m_Options.screenTips = on;
        m_pShortcutsInTips->setEnabled(on);
    });
    connect(m_pShortcutsInTips, &QCheckBox::toggled, this, [this](bool on) { m_Options.shortcutsInTips = on; });
    return page;
}

// Any row outside Categories() gives all commands, including -1 for no selection. The new menu row
// of the commands page has to be caught before this call, as ShowCommands does.
std::vector<CCommandBarCustomisation::Command> CDlgCustomiseBars::CommandsOfCategory(int row) const
{
    const auto& categories = m_Customisation.Categories();
    if (row >= 0 && static_cast<size_t>(row) < categories.size())
        return categories[static_cast<size_t>(row)].commands;
    return m_Customisation.AllCommands();
}

void CDlgCustomiseBars::ShowCommands()
{
    const int row = m_pCategories->currentRow();
    // The last category offers one entry: a new, empty menu of the user's own.
    const bool newMenu = row == m_pCategories->count() - 1;
    const std::vector<CCommandBarCustomisation::Command> commands =
        newMenu ? std::vector<CCommandBarCustomisation::Command>{{kNewMenuEntry, TextOf(kNewMenuText)}}
                : CommandsOfCategory(row);
    m_pCommands->clear();
    for (const CCommandBarCustomisation::Command& command : commands) {
        auto* item = new QListWidgetItem(QString::fromStdString(command.caption), m_pCommands);
        item->setData(kIdRole, command.commandId);
    }
    // An empty category leaves nothing chosen. UpdateControls is called directly below because the
    // row may not change in that case and no signal would come.
    m_pCommands->setCurrentRow(commands.empty() ? -1 : 0);
    UpdateControls();
}

// Refills the toolbar list from the model and chooses the given row, limited to the rows there
// are: 5 in a list of 3 becomes 2, and an empty list gets -1. Callers may therefore pass an index
// from before their change.
void CDlgCustomiseBars::ShowButtons(int current)
{
    m_pButtons->clear();
    for (const CCommandBarCustomisation::Button& button : m_Customisation.Buttons()) {
        std::string caption = m_Customisation.CaptionOf(button.commandId);
        // A command without a caption is shown by its number, so that its row can still be seen,
        // moved and removed.
        if (caption.empty())
            caption = std::to_string(button.commandId);
        // A group start shows the bar's divider above the button.
        auto* item = new QListWidgetItem(QString::fromStdString((button.beginGroup ? "| " : "") + caption), m_pButtons);
        item->setData(kIdRole, button.commandId);
    }
    // Choosing the row would run ShowMenuCommands through the signal, but not if the row stayed
    // the same. The signal is blocked and the call made directly, so it happens once in either
    // case.
    const QSignalBlocker blocker(m_pButtons);
    m_pButtons->setCurrentRow(m_pButtons->count() == 0 ? -1 : std::clamp(current, 0, m_pButtons->count() - 1));
    ShowMenuCommands(0);
}

// Shows the menu of the chosen button. When that button is not one of the user's own menus,
// CurrentMenu gives 0 and, with no menu found, the list and the name are emptied and
// UpdateControls disables them.
void CDlgCustomiseBars::ShowMenuCommands(int current)
{
    const CCommandBarCustomisation::Menu* menu = m_Customisation.FindMenu(CurrentMenu());
    {
        // Held only during the refill, so that UpdateControls does not run on a half-filled list.
        // Later choices by the user signal normally.
        const QSignalBlocker blocker(m_pMenuCommands);
        m_pMenuCommands->clear();
        if (menu != nullptr)
            for (const int32_t id : menu->commands) {
                auto* item = new QListWidgetItem(QString::fromStdString(m_Customisation.CaptionOf(id)), m_pMenuCommands);
                item->setData(kIdRole, id);
            }
        m_pMenuCommands->setCurrentRow(
            m_pMenuCommands->count() == 0 ? -1 : std::clamp(current, 0, m_pMenuCommands->count() - 1));
    }
    m_pMenuName->setText(menu != nullptr ? QString::fromStdString(menu->name) : QString());
    UpdateControls();
}

// The chosen row as an index into Buttons(), or -1. The check against the model's size matters
// between a change of the model and the refill, when the list may still have more rows than there
// are buttons.
int CDlgCustomiseBars::CurrentButton() const
{
    const int row = m_pButtons->currentRow();
    return row >= 0 && static_cast<size_t>(row) < m_Customisation.Buttons().size() ? row : -1;
}

// The id of the chosen button if it is a menu of the user's own, otherwise 0, both for a plain
// command and for no choice.
int32_t CDlgCustomiseBars::CurrentMenu() const
{
    const int current = CurrentButton();
    if (current < 0)
        return 0;
    const int32_t id = m_Customisation.Buttons()[static_cast<size_t>(current)].commandId;
    return CCommandBarCustomisation::IsNewMenu(id) ? id : 0;
}

// Sets what can be clicked from the current choices and the model. It has to run after each change
// to either, because several click handlers rely on a disabled button instead of checking again.
void CDlgCustomiseBars::UpdateControls()
{
    const int32_t chosen = IdOf(m_pCommands->currentItem());
    // The new menu entry can be added repeatedly, while a command already on the toolbar cannot be
    // added a second time.
    m_pAdd->setEnabled(chosen == kNewMenuEntry ||
                       (chosen != 0 && m_Customisation.MayHold(chosen) && !m_Customisation.Holds(chosen)));
    const int current = CurrentButton();
    const int count = static_cast<int>(m_Customisation.Buttons().size());
    m_pRemove->setEnabled(current >= 0);
    m_pUp->setEnabled(current > 0);
    // With 3 buttons and row 2 chosen, 2 + 1 < 3 is false, so the last button cannot move down.
    m_pDown->setEnabled(current >= 0 && current + 1 < count);
    m_pGroup->setEnabled(current >= 0);
    {
        // Showing the state of another button is not a click by the user, so the toggled handler
        // must not run.
        const QSignalBlocker blocker(m_pGroup);
        m_pGroup->setChecked(current >= 0 && m_Customisation.Buttons()[static_cast<size_t>(current)].beginGroup);
    }
    const CCommandBarCustomisation::Menu* menu = m_Customisation.FindMenu(CurrentMenu());
    m_pMenuName->setEnabled(menu != nullptr);
    m_pMenuCommands->setEnabled(menu != nullptr);
    // chosen > 0 leaves out both no choice (0) and the new menu entry (-1). A menu cannot hold
    // another of the user's menus or the same command twice, but it may hold a command that is
    // also on the toolbar.
    m_pAddToMenu->setEnabled(menu != nullptr && chosen > 0 && !CCommandBarCustomisation::IsNewMenu(chosen) &&
                             m_Customisation.MayHold(chosen) &&
                             std::find(menu->commands.begin(), menu->commands.end(), chosen) == menu->commands.end());
    m_pRemoveFromMenu->setEnabled(menu != nullptr && m_pMenuCommands->currentRow() >= 0);
}

// Fills the command list of the keyboard page and chooses its first row. The signal is blocked
// during the refill, so the keys are looked up once, by the call at the end.
void CDlgCustomiseBars::ShowKeyCommands()
{
    const std::vector<CCommandBarCustomisation::Command> commands =
        CommandsOfCategory(m_pKeyCategories->currentIndex());
    {
        const QSignalBlocker blocker(m_pKeyCommands);
        m_pKeyCommands->clear();
        for (const CCommandBarCustomisation::Command& command : commands) {
            auto* item = new QListWidgetItem(QString::fromStdString(command.caption), m_pKeyCommands);
            item->setData(kIdRole, command.commandId);
        }
        m_pKeyCommands->setCurrentRow(commands.empty() ? -1 : 0);
    }
    ShowCurrentKeys(0);
}

// Lists the keys of the chosen command. The given row is limited to the list, so callers can pass
// the old row after a removal or the old count after an addition.
void CDlgCustomiseBars::ShowCurrentKeys(int current)
{
    {
        const QSignalBlocker blocker(m_pCurrentKeys);
        m_pCurrentKeys->clear();
        for (const std::string& keys : m_Keyboard.KeysOf(IdOf(m_pKeyCommands->currentItem()))) {
            auto* item = new QListWidgetItem(KeysShown(keys), m_pCurrentKeys);
            // Keeps the portable text for Remove, since the native text of the row differs between
            // platforms.
            item->setData(kKeysRole, QString::fromStdString(keys));
        }
        m_pCurrentKeys->setCurrentRow(m_pCurrentKeys->count() == 0 ? -1
                                                                   : std::clamp(current, 0, m_pCurrentKeys->count() - 1));
    }
    UpdateKeyControls();
}

// The pressed combination in portable form, or an empty string when there is none or the key is
// unknown. The edit can record several in a row: "Ctrl+K, Ctrl+C" gives "Ctrl+K".
std::string CDlgCustomiseBars::NewKeys() const
{
    // One key combination: the first one pressed.
    const QKeySequence pressed = m_pNewKeys->keySequence();
    if (pressed.isEmpty() || pressed[0].key() == Qt::Key_unknown)
        return {};
    return QKeySequence(pressed[0]).toString(QKeySequence::PortableText).toStdString();
}

// Shows who owns the pressed keys and sets the three buttons. An owner of 0 means that the keys
// are free.
void CDlgCustomiseBars::UpdateKeyControls()
{
    const int32_t command = IdOf(m_pKeyCommands->currentItem());
    const std::string keys = NewKeys();
    const int32_t owner = keys.empty() ? 0 : m_Keyboard.CommandOf(keys);
    if (keys.empty()) {
        m_pAssignedTo->clear();
    } else if (owner == 0) {
        m_pAssignedTo->setText(Text(kUnassignedText));
    } else {
        // Keys may belong to a command that has no caption here; a general text then tells the
        // user that they are still taken.
        const std::string caption = m_Customisation.CaptionOf(owner);
        m_pAssignedTo->setText(caption.empty() ? Text(kOtherCommandText) : QString::fromStdString(caption));
    }
    // Keys owned by another command can be assigned, with that owner shown in the label
    // beforehand. Only keys the chosen command already has are refused.
    m_pAssign->setEnabled(command > 0 && !keys.empty() && owner != command);
    m_pRemoveKey->setEnabled(command > 0 && m_pCurrentKeys->currentRow() >= 0);
    m_pResetKeys->setEnabled(!m_Keyboard.IsDefault());
}
