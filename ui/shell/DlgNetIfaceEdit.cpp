#include "ui/shell/CaptionText.h"
#include "ui/shell/DlgNetIfaceEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "comms/NetworkSettings.h"
#include "foundation/CmdLine.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "ui/kit/CustomIPv4Ctrl.h"
#include "ui/kit/DlgPromptInterfaceAddress.h"
#include "ui/shell/DlgNetIfaceEditState.h"
#include "ui/shell/TaskMessageBox.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kSwitchedToDhcpWaitMs = 10000;

// The wait cursor while an address command runs.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string LineBreaks(std::string text)
{
    for (char& c : text) {
        if (c == '\\')
            c = '\n';
    }
    return text;
}

} // namespace

CDlgNetIfaceEdit::CDlgNetIfaceEdit(QWidget* parent, AddressPrompt prompt, Message message)
    : QDialog(parent), m_Prompt(std::move(prompt)), m_Message(std::move(message))
{
    if (!m_Prompt) {
        m_Prompt = [this]() -> std::optional<IPv4> {
            CDlgPromptInterfaceAddress dialog(this);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.GetAddress();
        };
    }
    if (!m_Message) {
        m_Message = [](uint32_t instruction, uint32_t content) {
            const CLang& lang = GetLang();
            const std::string text = content != 0 ? LineBreaks(lang.GetText(content)) : std::string();
            ShowTaskMessageBox(lang.GetText(1576).c_str(), instruction != 0 ? lang.GetText(instruction).c_str() : nullptr,
                               text.c_str(), instruction != 0 ? 0x10 : 0x40);
        };
    }
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_pAdapters = new QComboBox(this);
    m_pAddresses = new QComboBox(this);
    top->addWidget(new QLabel(CaptionText(2530), this), 0, 0);
    top->addWidget(m_pAdapters, 0, 1);
    top->addWidget(m_pAddresses, 1, 1);
    layout->addLayout(top);
    auto* group = new QGroupBox(CaptionText(2531), this);
    auto* fields = new QGridLayout(group);
    m_pDhcp = new QCheckBox(CaptionText(2532), group);
    m_pAddress = new CCustomIPv4Ctrl(group);
    m_pMask = new CCustomIPv4Ctrl(group);
    fields->addWidget(m_pDhcp, 0, 0, 1, 2);
    fields->addWidget(new QLabel(CaptionText(2533), group), 1, 0);
    fields->addWidget(m_pAddress, 1, 1);
    fields->addWidget(new QLabel(CaptionText(2534), group), 2, 0);
    fields->addWidget(m_pMask, 2, 1);
    auto* buttons = new QHBoxLayout;
    m_pAdd = new QPushButton(CaptionText(2535), group);
    m_pEdit = new QPushButton(CaptionText(2536), group);
    m_pRemove = new QPushButton(CaptionText(2537), group);
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pEdit);
    buttons->addWidget(m_pRemove);
    fields->addLayout(buttons, 3, 0, 1, 2);
    layout->addWidget(group);
    auto* bottom = new QHBoxLayout;
    m_pConnections = new QPushButton(CaptionText(2538), this);
    m_pClose = new QPushButton(CaptionText(1236), this);
    m_pClose->setDefault(true);
    bottom->addWidget(m_pConnections);
    bottom->addStretch();
    bottom->addWidget(m_pClose);
    layout->addLayout(bottom);

    connect(m_pAdapters, &QComboBox::activated, this, [this] { PopulateAddresses(0); });
    connect(m_pAddresses, &QComboBox::activated, this, [this] { ShowSelectedAddress(); });
    connect(m_pDhcp, &QCheckBox::clicked, this, [this] { OnDhcp(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_pConnections, &QPushButton::clicked, this, [] {
        // NetworkManager's editor of the connections, when it is installed.
        (void)CCmdLine::RunProgram({"nm-connection-editor"}, "Open network connections");
    });

    NetworkSettings().ReEnumerateAdaptersAndInterfaces();
    PopulateAdapters();
}

void CDlgNetIfaceEdit::SetTexts()
{
    setWindowTitle(QStringLiteral("Edit Network Interfaces"));
}

void CDlgNetIfaceEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!IsProcessElevated())
        m_Message(0, 1309);
    SetTexts();
}

void CDlgNetIfaceEdit::PopulateAdapters()
{
    m_pAdapters->clear();
    std::vector<CDlgNetIfaceEditState::Entry> entries = CDlgNetIfaceEditState::AdapterEntries(NetworkSettings());
    // Sorted by their text; each entry keeps its adapter's index.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.text < b.text; });
    for (const auto& entry : entries)
        m_pAdapters->addItem(QString::fromStdString(entry.text), entry.data);
    m_pAdapters->setCurrentIndex(m_pAdapters->count() > 0 ? 0 : -1);
    PopulateAddresses(0);
}

std::optional<NICInfo> CDlgNetIfaceEdit::SelectedAdapter() const
{
    if (m_pAdapters->currentIndex() < 0)
        return std::nullopt;
    const uint32_t index = m_pAdapters->currentData().toUInt();
    std::vector<NICInfo> adapters = NetworkSettings().GetAdapters();
    if (index >= adapters.size())
        return std::nullopt;
    return adapters[index];
}

void CDlgNetIfaceEdit::PopulateAddresses(uint32_t select)
{
    m_pAddresses->clear();
    const std::optional<NICInfo> adapter = SelectedAdapter();
    const std::vector<CDlgNetIfaceEditState::Entry> entries = CDlgNetIfaceEditState::AddressEntries(
        NetworkSettings(), adapter ? adapter->adapterName : std::string());
    for (const auto& entry : entries)
        m_pAddresses->addItem(QString::fromStdString(entry.text), entry.data);
    if (adapter)
        m_pDhcp->setChecked(adapter->dhcpEnabled);
    UpdateControls();
    m_pAddresses->setCurrentIndex(static_cast<int>(CDlgNetIfaceEditState::SelectedAddress(entries, select)));
    ShowSelectedAddress();
}

void CDlgNetIfaceEdit::ShowSelectedAddress()
{
    const uint32_t address = m_pAddresses->currentData().toUInt();
    IPv4Interface iface;
    if (address != 0 && NetworkSettings().LookupInterface(IPv4(NetU32(address)), iface)) {
        m_pAddress->SetAddress(iface.address);
        m_pMask->SetAddress(iface.netmask);
    } else {
        m_pAddress->SetAddress(IPv4());
        m_pMask->SetAddress(IPv4());
    }
}

void CDlgNetIfaceEdit::UpdateControls()
{
    const bool on = CDlgNetIfaceEditState::AddressControlsEnabled(m_pDhcp->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{m_pAddress, m_pMask, m_pAdd, m_pEdit, m_pRemove})
        control->setEnabled(on);
}

void CDlgNetIfaceEdit::Report(uint32_t instruction, uint32_t result)
{
    if (const std::optional<uint32_t> text = CDlgNetIfaceEditState::ResultText(result))
        m_Message(instruction, *text);
}

void CDlgNetIfaceEdit::OnAdd()
{
    const std::optional<NICInfo> adapter = SelectedAdapter();
    if (!adapter)
        return;
    const IPv4Interface record =
        CDlgNetIfaceEditState::NewInterface(adapter->adapterName, m_pAddress->GetAddress(), m_pMask->GetAddress());
    uint32_t result = 0;
    {
        WaitCursor wait;
        result = NetworkSettings().AddAlternateIPv4Address(record);
    }
    Report(1306, result);
    Refresh(record);
}

void CDlgNetIfaceEdit::OnEdit()
{
    IPv4Interface old;
    if (!NetworkSettings().LookupInterface(IPv4(NetU32(m_pAddresses->currentData().toUInt())), old))
        return;
    IPv4Interface record = old;
    record.address = m_pAddress->GetAddress();
    record.netmask = m_pMask->GetAddress();
    uint32_t result = 0;
    {
        WaitCursor wait;
        result = NetworkSettings().EditAlternateIPv4Address(old, record);
    }
    Report(1308, result);
    Refresh(record);
}

void CDlgNetIfaceEdit::OnRemove()
{
    IPv4Interface record;
    if (!NetworkSettings().LookupInterface(IPv4(NetU32(m_pAddresses->currentData().toUInt())), record))
        return;
    uint32_t result = 0;
    {
        WaitCursor wait;
        result = NetworkSettings().RemoveAlternateIPv4Address(record);
    }
    Report(1307, result);
    Refresh(record);
}

void CDlgNetIfaceEdit::Refresh(const IPv4Interface& record)
{
    PopulateAdapters();
    NICInfo adapter;
    const bool found = NetworkSettings().LookupNICForInterface(record, &adapter);
    int entry = 0;
    const std::vector<NICInfo> adapters = NetworkSettings().GetAdapters();
    for (int i = m_pAdapters->count() - 1; i >= 0 && found; --i) {
        const uint32_t index = m_pAdapters->itemData(i).toUInt();
        if (index < adapters.size() && adapters[index].adapterName == adapter.adapterName) {
            entry = i;
            break;
        }
    }
    if (found)
        m_pDhcp->setChecked(adapter.dhcpEnabled);
    UpdateControls();
    m_pAdapters->setCurrentIndex(entry);
    PopulateAddresses(record.address.Get());
}

void CDlgNetIfaceEdit::OnDhcp()
{
    const std::optional<NICInfo> adapter = SelectedAdapter();
    if (!adapter)
        return;
    const bool dhcp = m_pDhcp->isChecked();
    IPv4 address;
    if (!dhcp) {
        const std::optional<IPv4> asked = m_Prompt();
        if (!asked) {
            m_pDhcp->setChecked(true);
            UpdateControls();
            return;
        }
        address = *asked;
    }
    bool switched = false;
    {
        WaitCursor wait;
        switched = NetworkSettings().NetshInvoke(*adapter, dhcp, address);
    }
    if (!switched) {
        m_Message(2539, 2540);
        m_pDhcp->setChecked(!dhcp);
        UpdateControls();
        return;
    }
    if (dhcp) {
        // The adapter is given time to get its address from the server.
        WaitCursor wait;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSwitchedToDhcpWaitMs));
    }
    NetworkSettings().ReEnumerateAdaptersAndInterfaces();
    PopulateAdapters();
    UpdateControls();
}
