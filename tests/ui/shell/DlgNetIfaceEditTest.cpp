// The network-interface dialog on the adapters of a network namespace of the
// test's own: a veth pair, one end with an address and one without.
#include "ui/shell/DlgNetIfaceEdit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comms/NetworkSettings.h"
#include "foundation/Lang.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/CustomIPv4Ctrl.h"

namespace {

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// Drives the dialog through its real widgets. The address prompt and the message box are passed in
// as callbacks that record, so no test waits for a user. Results are read back with the ip
// command, so they are compared with the system and not with what the dialog shows.
class DlgNetIfaceEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // Must come first, because the commands below change whichever namespace the process is
        // in. A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
        TestQtApp();
        CaptureLog();
        // The order counts: the pair must exist before it gets an address or is brought up. The
        // failure message reads words 1 to 3, so a step needs at least four words.
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"ip", "link", "add", "tessary0", "type", "veth", "peer", "name", "tessary1"},
              {"ip", "addr", "add", "10.1.0.1/24", "dev", "tessary0"},
              {"ip", "link", "set", "tessary0", "up"},
              {"ip", "link", "set", "tessary1", "up"}})
            ASSERT_TRUE(nettest::CommandHere(step)) << step[1] << " " << step[2] << " " << step[3];
        // Saves the wait after an address is added. The settings are shared by the process, so
        // TearDown puts the usual time back.
        NetworkSettings().SetAddSettleMs(0);
    }
    void TearDown() override { NetworkSettings().SetAddSettleMs(CNetworkSettings::kAddSettleMs); }

    // Selects the adapter the commands know by that name.
    static bool SelectAdapter(CDlgNetIfaceEdit& dialog, const std::string& name)
    {
        // The item data of the list is an index into the adapter vector, so the name is looked up
        // there. The vector is read afresh and might be shorter than when the dialog was filled,
        // hence the size check.
        const std::vector<NICInfo> adapters = NetworkSettings().GetAdapters();
        for (int i = 0; i < dialog.Adapters()->count(); ++i) {
            const uint32_t index = dialog.Adapters()->itemData(i).toUInt();
            if (index < adapters.size() && adapters[index].friendlyName == name) {
                dialog.Adapters()->setCurrentIndex(i);
                // Qt sends no change signal when the index set is already the current one, so the
                // addresses are filled by a call of their own.
                dialog.PopulateAddresses(0);
                return true;
            }
        }
        return false;
    }

    static std::string AddressesOf(const std::string& device)
    {
        // With -o an address takes one line, and -4 leaves out the IPv6 addresses that a link may
        // get by itself.
        std::string output;
        nettest::CommandHere({"ip", "-4", "-o", "address", "show", "dev", device}, &output);
        return output;
    }

    std::unique_ptr<CDlgNetIfaceEdit> MakeDialog()
    {
        // The callbacks hold this, so the dialog must not outlive the fixture. The tests keep it
        // in a local variable.
        return std::make_unique<CDlgNetIfaceEdit>(
            nullptr,
            [this]() -> std::optional<IPv4> {
                ++prompts;
                return promptAnswer;
            },
            [this](uint32_t instruction, uint32_t content) { messages.emplace_back(instruction, content); });
    }

    // Empty unless a test sets it, which the dialog takes as a cancelled prompt.
    std::optional<IPv4> promptAnswer;
    int prompts = 0;
    std::vector<std::pair<uint32_t, uint32_t>> messages;
};

} // namespace

TEST_F(DlgNetIfaceEditTest, AnAddedAddressIsOnTheAdapterAndSelected)
{
    std::unique_ptr<CDlgNetIfaceEdit> made = MakeDialog();
    CDlgNetIfaceEdit& dialog = *made;
    ASSERT_TRUE(SelectAdapter(dialog, "tessary0"));
    EXPECT_EQ(dialog.Addresses()->currentText().toStdString(), "10.1.0.1");
    EXPECT_EQ(dialog.AddressEdit()->GetAddress(), Address(10, 1, 0, 1));
    EXPECT_EQ(dialog.MaskEdit()->GetAddress(), Address(255, 255, 255, 0));
    ASSERT_FALSE(dialog.DhcpBox()->isChecked());
    EXPECT_TRUE(dialog.AddButton()->isEnabled()) << "fixed addressing: the address can be changed";

    dialog.AddressEdit()->SetAddress(Address(10, 1, 0, 5));
    dialog.MaskEdit()->SetAddress(Address(255, 255, 255, 0));
    dialog.AddButton()->click();
    EXPECT_NE(AddressesOf("tessary0").find("10.1.0.5/24"), std::string::npos) << AddressesOf("tessary0");
    EXPECT_TRUE(messages.empty()) << "done is silent";
    EXPECT_EQ(dialog.Addresses()->currentText().toStdString(), "10.1.0.5") << "the new address is selected";
    // Read again after the add: the index stored in the list refers to the adapters as they are
    // now.
    const std::vector<NICInfo> adapters = NetworkSettings().GetAdapters();
    const uint32_t shown = dialog.Adapters()->currentData().toUInt();
    ASSERT_LT(shown, adapters.size());
    EXPECT_EQ(adapters[shown].friendlyName, "tessary0") << "the list shows the adapter again";
}

TEST_F(DlgNetIfaceEditTest, AnAdapterWithoutIPv4ShowsTheNoAddressEntry)
{
    std::unique_ptr<CDlgNetIfaceEdit> made = MakeDialog();
    CDlgNetIfaceEdit& dialog = *made;
    ASSERT_TRUE(SelectAdapter(dialog, "tessary1"));
    // An adapter without IPv4 still gets one entry, with text 1310, and both edit fields show the
    // default address.
    ASSERT_EQ(dialog.Addresses()->count(), 1);
    EXPECT_EQ(dialog.Addresses()->currentText().toStdString(), GetLang().GetText(1310));
    EXPECT_EQ(dialog.AddressEdit()->GetAddress(), IPv4());
    EXPECT_EQ(dialog.MaskEdit()->GetAddress(), IPv4());
}

TEST_F(DlgNetIfaceEditTest, CancellingThePromptAfterUncheckingDhcpChangesNothing)
{
    std::unique_ptr<CDlgNetIfaceEdit> made = MakeDialog();
    CDlgNetIfaceEdit& dialog = *made;
    ASSERT_TRUE(SelectAdapter(dialog, "tessary0"));
    // As an adapter on DHCP shows: the address controls are off.
    dialog.DhcpBox()->setChecked(true);
    // setChecked does not send the clicked signal, so the controls are brought in line by hand.
    dialog.UpdateControls();
    EXPECT_FALSE(dialog.AddButton()->isEnabled());
    const std::string before = AddressesOf("tessary0");
    // click() unchecks the box before the dialog's handler runs, so a cancelled prompt means that
    // the dialog has to check it again.
    dialog.DhcpBox()->click();
    EXPECT_EQ(prompts, 1) << "fixed addressing asks for the address";
    EXPECT_TRUE(dialog.DhcpBox()->isChecked()) << "cancelled: the box is checked again";
    EXPECT_FALSE(dialog.AddButton()->isEnabled());
    EXPECT_EQ(AddressesOf("tessary0"), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DlgNetIfaceEditTest, WithoutNmcliTheSwitchFailsAndTheBoxIsRestored)
{
    // A PATH that holds ip and nothing else.
    TempFolder bin{"tessary-netiface-bin"};
    std::filesystem::create_symlink("/usr/sbin/ip", bin.Path() / "ip");
    const char* oldPath = std::getenv("PATH");
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldPath != nullptr ? oldPath : "";
    setenv("PATH", bin.path.c_str(), 1);
    std::unique_ptr<CDlgNetIfaceEdit> made = MakeDialog();
    CDlgNetIfaceEdit& dialog = *made;
    ASSERT_TRUE(SelectAdapter(dialog, "tessary0"));
    // This click goes from fixed addressing to DHCP. The failure is reported as one message made
    // of two text numbers, 2539 and 2540.
    dialog.DhcpBox()->click();
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(2539u, 2540u));
    EXPECT_FALSE(dialog.DhcpBox()->isChecked()) << "the box goes back to fixed addressing";
    EXPECT_TRUE(dialog.AddButton()->isEnabled());
}
