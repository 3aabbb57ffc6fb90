/*
 * Runs the connect dialog: the user picks a system from a list or by typing its name, and a
 * successful Connect leaves the result in m_Choice. A click and a typed name both lead to
 * SelectRow, which records the row's name and kind; workgroups are looked up again by that name,
 * under the locks, whenever they are needed. OnConnect gathers facts about the selection, lets
 * CDlgGoOnlineState judge them and only then saves and accepts. Notifications from other threads
 * are only recorded, and the widgets are refreshed on the main thread. Widgets, their connections
 * and the list rows have to exist before the stored name is put into the edit.
 */
#include "ui/shell/CaptionText.h"
#include "ui/shell/DlgGoOnline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comms/Disco.h"
#include "comms/NetworkSettings.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "platform/Thread.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "subnets/Win32DaliSubnet.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/FrameRoots.h"
#include "ui/shell/TaskMessageBox.h"

namespace {

constexpr const char* kModule = "DlgGoOnline";
// The user mode from which the interface label, box and rescan button are shown.
constexpr uint32_t kLowestInterfaceLevel = 0x2000000;
// From this user mode on, CheckConnect skips both of its firmware checks.
constexpr uint32_t kTopAccessLevel = 0x10000000;
constexpr int kNodeRole = Qt::UserRole;
// Data on column 0 of a row: true for a serial port, false for a workgroup.
// PopulateConnectionsList writes it and SelectRow reads it.
constexpr int kPortRole = Qt::UserRole + 1;

// The task boxes of Connect: title text 51.
class TaskBoxPrompts : public CDlgGoOnlineState::IPrompts {
public:
    void Tell(uint32_t instruction, const std::string& content) override
    {
        const CLang& lang = GetLang();
        ShowTaskMessageBox(lang.GetText(51).c_str(), lang.GetText(instruction).c_str(), content.c_str(), 0x40);
    }
    bool Ask(uint32_t instruction, const std::string& content) override
    {
        // Question 3282 goes whole into a plain box. The other questions carry their heading in
        // the first line of the content: "A\nB\nC" gives the heading "A" and the text "B\nC".
        if (instruction == 3282)
            return ShowTaskMessageBoxText(content.c_str(), 0x34) == 6;
        const CLang& lang = GetLang();
        // Without a line break find returns npos, so the whole content becomes the heading and the
        // rest stays empty.
        std::string heading = content.substr(0, content.find('\n'));
        const std::string rest = content.find('\n') == std::string::npos ? "" : content.substr(content.find('\n') + 1);
        return ShowTaskMessageBox(lang.GetText(51).c_str(), heading.c_str(), rest.c_str(), 0x34) == 6;
    }
    void Notify(uint32_t kind, const std::string& text) override
    {
        GetUserNotifications().Notify(kind, text.c_str());
    }
};

TaskBoxPrompts& DefaultPrompts()
{
    // A static object, so the raw pointer a dialog keeps to it stays valid for as long as the
    // dialog lives.
    static TaskBoxPrompts prompts;
    return prompts;
}

uint32_t RememberedCount(const std::string& name)
{
    // The count starts at 0, the value RoutersText and CheckConnect take as "nothing remembered".
    uint32_t count = 0;
    GetUserProfile().GetRouterCount(CFrameRoots::RouterCountEntry(name), count);
    return count;
}

} // namespace

// The dialog does not own prompts; an object passed in has to outlive it.
CDlgGoOnline::CDlgGoOnline(QWidget* parent, CDlgGoOnlineState::IPrompts* prompts)
    : QDialog(parent), m_pPrompts(prompts != nullptr ? prompts : &DefaultPrompts())
{
    auto* layout = new QVBoxLayout(this);
    m_pExplanation = new QLabel(this);
    m_pExplanation->setWordWrap(true);
    layout->addWidget(m_pExplanation);
    m_pListLabel = new QLabel(this);
    layout->addWidget(m_pListLabel);
    m_pList = new QTreeWidget(this);
    m_pList->setColumnCount(4);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSortingEnabled(true);
    m_pList->sortByColumn(0, Qt::AscendingOrder);
    m_pList->header()->resizeSection(0, 125);
    layout->addWidget(m_pList);
    m_pNameLabel = new QLabel(this);
    layout->addWidget(m_pNameLabel);
    m_pName = new QLineEdit(this);
    layout->addWidget(m_pName);
    auto* interfaceRow = new QHBoxLayout;
    m_pInterfaceLabel = new QLabel(this);
    m_pInterfaces = new QComboBox(this);
    m_pRescan = new QPushButton(QStringLiteral("\u21BB"), this);
    interfaceRow->addWidget(m_pInterfaceLabel);
    interfaceRow->addWidget(m_pInterfaces, 1);
    interfaceRow->addWidget(m_pRescan);
    layout->addLayout(interfaceRow);
    m_pSync = new QCheckBox(this);
    m_pVpn = new QCheckBox(this);
    layout->addWidget(m_pSync);
    layout->addWidget(m_pVpn);
    // The DALI discovery choice; the radios uncheck each other themselves, so
    // that a type they do not show leaves all four unchecked.
    m_pDiscoveryGroup = new QGroupBox(this);
    auto* discovery = new QGridLayout(m_pDiscoveryGroup);
    using State = CDlgGoOnlineState;
    // Grid places of the discovery controls. The loop below also fills m_DiscoveryButtons, and
    // SetTexts and OnDiscoveryClicked use its entries without a null check, so each control they
    // name needs a place here.
    const struct {
        State::DiscoveryControl control;
        int row;
        int column;
    } places[] = {{State::kNoDiscovery, 0, 0},      {State::kPhilipsDiscovery, 0, 1},
                  {State::kWithDiscovery, 1, 1},    {State::kSimpleDiscovery, 2, 0},
                  {State::kFastPhilipsDiscovery, 2, 1}};
    for (const auto& place : places) {
        QAbstractButton* button = nullptr;
        if (place.control == State::kWithDiscovery) {
            button = new QCheckBox(m_pDiscoveryGroup);
        } else {
            button = new QRadioButton(m_pDiscoveryGroup);
            button->setAutoExclusive(false);
        }
        discovery->addWidget(button, place.row, place.column);
        m_DiscoveryButtons[place.control] = button;
        // clicked comes from the user only; the setChecked calls elsewhere in this class do not
        // emit it, so they cannot change m_DiscoverType.
        connect(button, &QAbstractButton::clicked, this,
                [this, control = place.control](bool checked) { OnDiscoveryClicked(control, checked); });
    }
    layout->addWidget(m_pDiscoveryGroup);
    auto* buttons = new QHBoxLayout;
    m_pConnect = new QPushButton(this);
    m_pConnect->setDefault(true);
    m_pCancel = new QPushButton(this);
    buttons->addStretch();
    buttons->addWidget(m_pConnect);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);

    connect(m_pConnect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& text) { OnTyped(text); });
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnRowClicked(item); });
    // A double click selects the row first, because OnConnect works on the selection and returns
    // at once without one.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        OnRowClicked(item);
        OnConnect();
    });
    // Refilling the box loses its current entry, so the current row is selected again to bring
    // back the interface of its workgroup. The true keeps the user's tick in the sync box.
    connect(m_pRescan, &QPushButton::clicked, this, [this] {
        NetworkSettings().ReEnumerateAdaptersAndInterfaces();
        PopulateNetIfaces();
        if (QTreeWidgetItem* item = m_pList->currentItem())
            SelectRow(item, true);
    });
    connect(m_pInterfaces, &QComboBox::activated, this, [this] {
        if (!m_bSelected)
            m_pPrompts->Tell(51, GetLang().GetText(861));
    });

    // Opening: the observer follows discovery and the network settings.
    GetObserverNotification().Register(this);
    // Discovery may have no subject; m_bAttached remembers whether there is an attachment for
    // Detach to undo.
    if (CSubject* disco = GetDisco().GetSubject()) {
        disco->AttachObserver(this);
        m_bAttached = true;
    }
    NetworkSettings().GetSubject().AttachObserver(this);
    CUserProfile& profile = GetUserProfile();
    m_DiscoverType = profile.GetUInt("Dali Discovery Type", 1);
    for (const auto& [control, button] : m_DiscoveryButtons)
        button->setChecked(false);
    // A stored type without a radio leaves all of them unchecked, but m_DiscoverType keeps the
    // stored value and OnConnect passes it on unless the user clicks a control.
    if (const auto radio = CDlgGoOnlineState::RadioForType(m_DiscoverType))
        m_DiscoveryButtons[*radio]->setChecked(true);
    NetworkSettings().ReEnumerateAdaptersAndInterfaces();
    // Stays disabled until SelectRow has chosen a workgroup.
    m_pInterfaces->setEnabled(false);
    // Below this level the row is hidden but still filled: SelectRow sets the box's current entry
    // and OnConnect reads it all the same.
    const bool interfaces = GetApplicationState().GetUserMode() >= kLowestInterfaceLevel;
    m_pInterfaceLabel->setVisible(interfaces);
    m_pInterfaces->setVisible(interfaces);
    m_pRescan->setVisible(interfaces);
    PopulateNetIfaces();
    // The rows have to be there before the name is set below: setText emits textChanged, and
    // OnTyped then looks the stored name up among them. An empty stored name changes nothing in
    // the edit, so no row gets selected.
    PopulateConnectionsList(false);
    m_pName->setText(QString::fromStdString(profile.GetString("Workgroup", "")));
    m_pSync->setChecked((GetSystemOptions().GetPreferences() & CDlgGoOnlineState::kSyncTimeOption) != 0);
    m_pVpn->setChecked(profile.GetUInt("Connected Over VPN", 0) != 0);
    SetTexts();
    UpdateControls();
}

CDlgGoOnline::~CDlgGoOnline()
{
    Detach();
}

// Undoes the constructor's registrations. The destructor calls it first, while m_State and the
// widgets that ObserverNotify uses still exist.
void CDlgGoOnline::Detach()
{
    if (m_bAttached) {
        if (CSubject* disco = GetDisco().GetSubject())
            disco->DetachObserver(this);
        m_bAttached = false;
    }
    NetworkSettings().GetSubject().DetachObserver(this);
    GetObserverNotification().Unregister(this);
}

// Sets the captions that do not depend on the list's content. It runs at opening and again at each
// language change, so it must not touch what the user has entered.
void CDlgGoOnline::SetTexts()
{
    setWindowTitle(CaptionText(869));
    m_pConnect->setText(CaptionText(868));
    m_pCancel->setText(CaptionText(1247));
    m_pListLabel->setText(CaptionText(867));
    m_pNameLabel->setText(CaptionText(869));
    m_pInterfaceLabel->setText(CaptionText(1239) + ":");
    m_pSync->setText(CaptionText(1788));
    m_pVpn->setText(CaptionText(3288));
    m_pDiscoveryGroup->setTitle(CaptionText(870));
    const std::pair<CDlgGoOnlineState::DiscoveryControl, uint32_t> discoveryTexts[] = {
        {CDlgGoOnlineState::kNoDiscovery, 873},     {CDlgGoOnlineState::kSimpleDiscovery, 875},
        {CDlgGoOnlineState::kPhilipsDiscovery, 874}, {CDlgGoOnlineState::kFastPhilipsDiscovery, 871},
        {CDlgGoOnlineState::kWithDiscovery, 877}};
    for (const auto& [control, text] : discoveryTexts)
        m_DiscoveryButtons[control]->setText(CaptionText(text));
    m_pList->setHeaderLabels({CaptionText(908), CaptionText(996), CaptionText(1266), CaptionText(1269)});
}

// Merges the discovered workgroups, and in stand-alone mode the serial ports, into the list. With
// clear false, rows are updated or added but none is removed, so the selection survives; with
// clear true, the list is built anew and the selection is found again from the typed name.
void CDlgGoOnline::PopulateConnectionsList(bool clear)
{
    // SelectRow writes this same flag, so the kind of the row last selected decides whether a
    // later refill asks for serial ports.
    const bool standAlone = GetApplicationState().IsStandAlone();
    CWin32DaliSubnet::PortList ports;
    if (standAlone)
        CWin32DaliSubnet::EnumerateCommPorts(ports);
    std::vector<CDlgGoOnlineState::Row> rows = CDlgGoOnlineState::DiscoveredRows(GetDisco(), RememberedCount);
    for (const auto& port : ports) {
        CDlgGoOnlineState::Row row;
        row.name = port->GetName(0);
        row.kind = "Subnet";
        rows.push_back(std::move(row));
    }
    m_pExplanation->setText(CaptionText(rows.empty() ? 860 : 857));
    if (clear) {
        m_pList->clear();
        // clear() has deleted the items, so the old selection must not count any more. If the
        // typed name finds no row below, Connect stays disabled.
        m_bSelected = false;
    }
    // With sorting on, each setText could move rows while the loop searches and fills them.
    m_pList->setSortingEnabled(false);
    for (const CDlgGoOnlineState::Row& row : rows) {
        const QString name = QString::fromStdString(row.name);
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < m_pList->topLevelItemCount() && item == nullptr; ++i) {
            // Letter case is ignored here, unlike in MatchRow: a name that comes back as "wg 1"
            // updates the row "WG 1", which keeps its first spelling.
            if (m_pList->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                item = m_pList->topLevelItem(i);
        }
        if (item == nullptr)
            item = new QTreeWidgetItem(m_pList, QStringList{name});
        item->setText(1, QString::fromStdString(row.routers));
        item->setText(2, QString::fromStdString(row.kind));
        item->setText(3, QString::fromStdString(row.firmware));
        // WorkgroupRows sets a node in each of its rows and the port rows above have none, so null
        // marks a port. The pointer is only compared here, because the locks that guarded the
        // workgroup were released when DiscoveredRows returned.
        item->setData(0, kPortRole, row.node == nullptr);
    }
    m_pList->setSortingEnabled(true);
    // The selected system may have gone with the old rows: the typed name picks again.
    if (clear) {
        std::vector<std::string> texts;
        // Collected after sorting is back on, so that the index MatchRow returns is still the
        // index of the item in the list.
        for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
            texts.push_back(m_pList->topLevelItem(i)->text(0).toStdString());
        if (const auto row = CDlgGoOnlineState::MatchRow(texts, m_pName->text().toStdString()))
            SelectRow(m_pList->topLevelItem(static_cast<int>(*row)), true);
    }
    UpdateControls();
}

// Fills the box in the order of the settings' interface indexes. SelectRow and OnConnect use a box
// index as an interface index, so no entry may be skipped or sorted.
void CDlgGoOnline::PopulateNetIfaces()
{
    m_pInterfaces->clear();
    CNetworkSettings& settings = NetworkSettings();
    const uint16_t count = settings.GetInterfaceCount();
    if (count == 0) {
        // This entry stands for no interface. OnConnect ignores it, because its index 0 is not
        // below an interface count of 0.
        m_pInterfaces->addItem(QStringLiteral("There are no available network interfaces"));
        return;
    }
    CDisco& disco = GetDisco();
    // The global lock comes first, then discovery's, as in SelectRow, OnConnect and
    // DiscoveredRows. Taking them in the opposite order in one place could deadlock two threads.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CDlgGoOnline::PopulateNetIfaces");
    CCSLockGuard discovery(disco.GetLock(), "CDlgGoOnline::PopulateNetIfaces");
    for (uint16_t i = 0; i < count; ++i) {
        const IPv4Interface iface = settings.GetInterface(i);
        NICInfo adapter;
        settings.LookupNICForInterface(iface, &adapter);
        std::string text = IPv4Text(iface.address) + " - " + adapter.description;
        for (const auto& workgroup : disco.GetWorkgroups()) {
            if (workgroup->HasMemberWithAddress(iface.address)) {
                // Marks an interface whose address belongs to a member of a workgroup. The search
                // stops at the first hit, so the mark is put in front once even if several
                // workgroups match.
                text = GetLang().GetText(3099) + "! - " + text;
                break;
            }
        }
        m_pInterfaces->addItem(QString::fromStdString(text));
    }
}

void CDlgGoOnline::OnRowClicked(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    SelectRow(item, false);
    // The row is already selected, so OnTyped need not run for this change of the edit.
    const QSignalBlocker quiet(m_pName);
    m_pName->setText(item->text(0));
    // SelectRow updated the controls while the edit still held the old text. Had it been empty,
    // Connect would have stayed disabled, so they are updated again with the new name.
    UpdateControls();
}

// Makes the item, which must not be null, the selection and sets the options to suit it.
// keepOptions is true when the program selects again after a refresh, so that the user's sync tick
// is kept; a new choice by click or typing loads the stored preference instead.
void CDlgGoOnline::SelectRow(QTreeWidgetItem* item, bool keepOptions)
{
    m_pList->setCurrentItem(item);
    m_SelectedName = item->text(0).toStdString();
    m_bSelectedPort = item->data(0, kPortRole).toBool();
    m_bSelected = true;
    // Changes the mode of the whole application, not just of the dialog; UpdateControls shows or
    // hides the discovery group by it.
    GetApplicationState().SetStandAlone(m_bSelectedPort ? 1 : 0);
    if (!m_bSelectedPort) {
        CDisco& disco = GetDisco();
        bool clockClient = false;
        // The address and the clock flag are copied out under the locks, so the widgets are set
        // after the locks are released. If the workgroup has gone, address stays empty and the box
        // keeps its entry.
        std::optional<IPv4> address;
        {
            CCSLockGuard system(&CXNode::GetGlobalLock(), "CDlgGoOnline::SetSelectedNode");
            CCSLockGuard discovery(disco.GetLock(), "CDlgGoOnline::SetSelectedNode");
            if (CWorkgroup* workgroup = disco.FindWorkgroupByName(m_SelectedName)) {
                if (NetworkSettings().SelectInterfaceForWorkgroup(workgroup))
                    address = workgroup->GetInterface().address;
                clockClient = workgroup->HasClockPublishingClient();
            }
        }
        if (address) {
            const NetIfaceSelection selection = NetworkSettings().GetNetIfaceSel(*address);
            // The box may hold fewer entries than the settings have interfaces, so the index is
            // checked before use.
            if (selection.index < m_pInterfaces->count())
                m_pInterfaces->setCurrentIndex(selection.index);
        }
        m_pInterfaces->setEnabled(true);
        // Another PC already gives the workgroup its time.
        m_pSync->setEnabled(!clockClient);
        if (clockClient)
            m_pSync->setChecked(false);
        else if (!keepOptions)
            m_pSync->setChecked((GetSystemOptions().GetPreferences() & CDlgGoOnlineState::kSyncTimeOption) != 0);
    }
    UpdateControls();
}

void CDlgGoOnline::OnTyped(const QString& text)
{
    const std::string typed = text.toStdString();
    // The name already selected is not selected again, since that would set the sync box back to
    // the stored preference. m_bSelected is tested too, because m_SelectedName keeps its old value
    // after a failed match.
    if (m_bSelected && typed == m_SelectedName) {
        UpdateControls();
        return;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        texts.push_back(m_pList->topLevelItem(i)->text(0).toStdString());
    // The selected name may be shorter than the typed one: with the row "WG 1" and no row "WG 12",
    // typing "WG 12" selects "WG 1". OnConnect then uses the row's name, not the typed text.
    if (const std::optional<size_t> row = CDlgGoOnlineState::MatchRow(texts, typed)) {
        QTreeWidgetItem* item = m_pList->topLevelItem(static_cast<int>(*row));
        m_pList->scrollToItem(item);
        SelectRow(item, false);
    } else {
        m_pList->clearSelection();
        m_pList->setCurrentItem(nullptr);
        m_bSelected = false;
    }
    UpdateControls();
}

// Derives the discovery group and the Connect button from the application's mode, the edit and
// m_bSelected. It has to run after each change to one of them.
void CDlgGoOnline::UpdateControls()
{
    const bool standAlone = GetApplicationState().IsStandAlone();
    m_pDiscoveryGroup->setVisible(standAlone);
    // A Connect that could not act would do nothing when pressed.
    const CDlgGoOnlineState::ConnectOffer offer =
        CDlgGoOnlineState::OfferConnect(m_pName->text().toStdString(), m_bSelected);
    m_pConnect->setEnabled(offer.enabled);
    m_pConnect->setToolTip(offer.reason != 0 ? CaptionText(offer.reason) : QString());
}

QAbstractButton* CDlgGoOnline::DiscoveryButton(CDlgGoOnlineState::DiscoveryControl control) const
{
    const auto found = m_DiscoveryButtons.find(control);
    return found != m_DiscoveryButtons.end() ? found->second : nullptr;
}

void CDlgGoOnline::OnDiscoveryClicked(CDlgGoOnlineState::DiscoveryControl control, bool checked)
{
    m_DiscoverType = CDlgGoOnlineState::TypeForControl(control, checked);
    if (control == CDlgGoOnlineState::kWithDiscovery)
        return;
    // The radios are not auto-exclusive, so a click on a checked one turns it off. This loop
    // checks the clicked radio again and unchecks the others.
    for (const CDlgGoOnlineState::DiscoveryControl radio : CDlgGoOnlineState::kDiscoveryRadios)
        m_DiscoveryButtons[radio]->setChecked(radio == control);
}

// Checks the selection and, if nothing objects, stores the choice and closes the dialog. Each
// early return leaves the dialog open and m_Choice unset.
void CDlgGoOnline::OnConnect()
{
    if (!m_bSelected)
        return;
    CDlgGoOnlineState::ConnectFacts facts;
    facts.name = m_SelectedName;
    facts.standAlone = m_bSelectedPort;
    facts.topAccessLevel = GetApplicationState().GetUserMode() >= kTopAccessLevel;
    ConnectChoice choice;
    choice.name = m_SelectedName;
    choice.serialPort = m_bSelectedPort;
    choice.discoverType = m_DiscoverType;
    // The facts are copied in a block of their own, so both locks are released before CheckConnect
    // puts up boxes that wait for the user.
    if (!m_bSelectedPort) {
        CDisco& disco = GetDisco();
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CDlgGoOnline::OnConnect");
        CCSLockGuard discovery(disco.GetLock(), "CDlgGoOnline::OnConnect");
        CWorkgroup* workgroup = disco.FindWorkgroupByName(m_SelectedName);
        // The workgroup may have left discovery since its row was selected.
        if (workgroup == nullptr)
            return;
        CDiscoMsg first;
        if (workgroup->GetFirstMemberDisco(first))
            facts.firmware = first.GetAppVersion().Get();
        facts.canGoOnline = workgroup->CanGoOnline();
        facts.foundRouters = static_cast<uint32_t>(workgroup->GetMemberCount());
        // The workgroup's own interface is the fallback when the box below has no usable entry.
        choice.pcInterface = workgroup->GetInterface();
    }
    if (!facts.standAlone)
        facts.rememberedRouters = RememberedCount(facts.name);
    if (!CDlgGoOnlineState::CheckConnect(facts, *m_pPrompts))
        return;
    if (!m_bSelectedPort) {
        const int index = m_pInterfaces->currentIndex();
        // Also rejects the index -1 of an empty box and the "no interfaces" entry, which has no
        // interface behind it.
        if (index >= 0 && index < NetworkSettings().GetInterfaceCount())
            choice.pcInterface = NetworkSettings().GetInterface(static_cast<uint16_t>(index));
        // The constructor reads this entry to fill in the name at the next opening. A serial port
        // is not stored, so the last workgroup stays remembered.
        GetUserProfile().SetString("Workgroup", choice.name);
        // An interface without an address is reported, but the dialog still closes with the
        // choice.
        if (choice.pcInterface.address == IPv4())
            ReportAssert(kModule, __LINE__);
        CDlgGoOnlineState::SaveConnectionOptions(m_pSync->isChecked(), m_pVpn->isChecked());
    }
    m_Choice = choice;
    accept();
}

// Widgets may only be touched on the main thread, so a call from another thread, or one with a
// payload, only records its codes and leaves them pending. A call on the main thread without a
// payload does the refresh.
void CDlgGoOnline::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr || platform::CurrentThreadId() != GetMainThreadID()) {
        m_State.RecordNotification(low);
        AddPendingCodes(low, high);
        return;
    }
    // A subject that notified on this thread without a payload is taken like the pump's codes.
    m_State.RecordNotification(low);
    // Takes what other threads recorded as well, so one pass on this thread serves several
    // notifications.
    const uint32_t codes = m_State.TakeCodes();
    // Tested in low itself, because RecordNotification does not keep the language bit.
    if ((low & ONT_LanguageChanged) != 0)
        SetTexts();
    if ((codes & CDlgGoOnlineState::kCodeAdaptersChanged) != 0) {
        PopulateNetIfaces();
        if (QTreeWidgetItem* item = m_pList->currentItem())
            SelectRow(item, true);
    }
    // A removal needs the list built anew, as a merge would leave the old row standing. That also
    // brings in new workgroups, so the second refill is not needed then.
    if ((codes & CDlgGoOnlineState::kCodeNodeRemoved) != 0)
        PopulateConnectionsList(true);
    else if ((codes & CDlgGoOnlineState::kCodeWorkgroups) != 0)
        PopulateConnectionsList(false);
    ClearPendingCodes(low, high);
}

void CDlgGoOnline::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        GetContextHelp().ShowContextHelp(kHelpTopic, nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}
