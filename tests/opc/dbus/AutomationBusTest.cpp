#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QObject>
#include <QString>
#include <QThread>

#include "devices/Device.h"
#include "logic/XGroup.h"
#include "model/BigSceneType.h"
#include "model/OpcStatusItemNames.h"
#include "system/XDomain.h"
#include "tests/opc/dbus/AutomationBusTestBed.h"
#include "tests/opc/dbus/IntrospectionSummary.h"

namespace {

constexpr const char* kUnknownItem = "com.brenik.OPC.Pantrel.DA.Error.UnknownItemID";
// This name is defined by D-Bus itself, while the one above belongs to the service's own set of
// errors.
constexpr const char* kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

// Builds the packed word the main window is expected to receive. Block and scene count from 0 here
// although callers count from 1, so a client's block 2, scene 3 is written as 1, 2 in the
// expectations.
uint32_t SceneWord(uint16_t group, uint8_t block, uint8_t scene, uint8_t action)
{
    BigSceneType word;
    word.Set(group, block, scene, action);
    return word.Word();
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the caller has
// to check that it got something.
QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected name is taken from the live root and not written out in the tests. The lock is
// released on return, so the name is a copy that can be used while calls are running.
std::string RootName()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
    return CServer::GetItemName(*CXNode::GetAppRoot());
}

// A client of the address space on a thread and a bus connection of its own:
// it calls the server once, so that it has a server of its own, then leaves
// the bus as soon as it hears the server's shutdown notice.
class ShutdownListener final : public QObject {
    Q_OBJECT
public:
    // Set this before the listener is connected to the signal. Heard runs on the thread the
    // listener lives in and skips an unset function, since calling an empty std::function throws.
    std::function<void(const QString&)> onHeard;
public Q_SLOTS:
    void Heard(const QString& reason)
    {
        if (onHeard)
            onHeard(reason);
    }
};

class ListeningClient final : public QThread {
public:
    // A QThread must not be destroyed while it runs, so the event loop is ended and the thread
    // joined first. This also covers a test that stops early at a failed ASSERT.
    ~ListeningClient() override
    {
        quit();
        wait();
    }
    // Waits until the client's first call was answered; false when it failed.
    bool WaitUntilClient()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate is checked before waiting, so an answer that came earlier is not missed.
        // After 60 seconds the state is still Pending, which the caller sees as false, just like
        // Failed.
        m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_State != State::Pending; });
        return m_State == State::Client;
    }
    // Empty until the shutdown notice has been heard. It is written on the client's thread and
    // read on the test's, hence the lock.
    std::optional<QString> Reason() const
    {
        const std::lock_guard<std::mutex> hold(m_Mutex);
        return m_Reason;
    }

protected:
    // Subscribes, makes one call to become a client, reports the outcome, then runs an event loop
    // until the notice arrives. Connection and listener are created here, on the new thread, so
    // the notice is delivered by this thread's loop even while the test thread is blocked.
    void run() override
    {
        const QString name = QStringLiteral("listening client");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            ShutdownListener listener;
            listener.onHeard = [this](const QString& reason) {
                {
                    // The reason is stored before quit, and the connection closes only after the
                    // loop has ended. Whoever sees this client gone from the bus can therefore
                    // rely on the reason being there.
                    const std::lock_guard<std::mutex> hold(m_Mutex);
                    m_Reason = reason;
                }
                quit();
            };
            // The subscription comes before the first call, so there is no moment at which the
            // server knows the client but its notice would go unheard.
            const bool listening = bus.connect(
                QStringLiteral("com.brenik.OPC.Pantrel.DA"), QStringLiteral("/com/brenik/OPC/Pantrel/DA"),
                QStringLiteral("com.brenik.OPC.Pantrel.DA.Server"), QStringLiteral("ShutdownRequest"), &listener,
                SLOT(Heard(QString)));
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("com.brenik.OPC.Pantrel.DA"), QStringLiteral("/com/brenik/OPC/Pantrel/DA"),
                QStringLiteral("com.brenik.OPC.Pantrel.DA.Server"), QStringLiteral("IsTagName"));
            call << QStringLiteral("Software Version");
            // Blocks without an event loop. A notice arriving meanwhile is handled once exec runs
            // below.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
            const bool client = listening && reply.type() == QDBusMessage::ReplyMessage;
            {
                const std::lock_guard<std::mutex> hold(m_Mutex);
                m_State = client ? State::Client : State::Failed;
                m_Changed.notify_all();
            }
            // A failed client skips the loop, as no notice would come to end it, and the thread
            // finishes by itself.
            if (client)
                exec();
        }
        // Letting go: the connection leaves the bus.
        QDBusConnection::disconnectFromBus(name);
    }

private:
    // Leaves Pending once, for Client or Failed, and never returns to it. Guarded by m_Mutex
    // together with the reason.
    enum class State { Pending, Client, Failed };
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    State m_State = State::Pending;
    std::optional<QString> m_Reason;
};

class AutomationBusTest : public AutomationBusTestBed {};

// Compares what the running service reports about itself with the XML file named after the
// interface, both reduced by IntrospectionSummary. A method or signature changed on one side alone
// shows up here.
TEST_F(AutomationBusTest, IntrospectionOfEachObjectEqualsItsXml)
{
    struct Object {
        const char* busName;
        const char* path;
        const char* interfaceName;
    };
    for (const Object& object : {Object{"com.brenik.Tessary", "/com/brenik/Tessary", "com.brenik.Tessary.IBrenik"},
                                 Object{"com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                                        "com.brenik.OPC.Pantrel.DA.Server"}}) {
        const QString interfaceName = QString::fromLatin1(object.interfaceName);
        const GDBusOutcome introspected =
            RunGDBus({QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--xml"),
                      QStringLiteral("--dest"), QString::fromLatin1(object.busName), QStringLiteral("--object-path"),
                      QString::fromLatin1(object.path)});
        ASSERT_EQ(introspected.exitCode, 0) << introspected.err;
        const std::vector<std::string> expected = IntrospectionSummary(
            FileText(QStringLiteral(TESSARY_DBUS_XML_DIR "/") + interfaceName + QStringLiteral(".xml")),
            interfaceName);
        // Without this check, a missing XML file could give an empty summary that equals an
        // equally empty one from the service.
        ASSERT_FALSE(expected.empty()) << object.interfaceName;
        EXPECT_EQ(IntrospectionSummary(QByteArray::fromStdString(introspected.out), interfaceName), expected)
            << object.interfaceName;
    }
}

TEST_F(AutomationBusTest, BrowsingTheRootGivesTheStatusLeavesThenTheTwoBranches)
{
    // Leaves and branches, as many as there are.
    const GDBusOutcome browsed = CallServer("BrowseChildren", {"''", "3", "''", "1000"});
    ASSERT_EQ(browsed.exitCode, 0) << browsed.err;
    std::string names;
    std::string flags;
    // The expected leaves come from the same table the names are defined in, which ends at a row
    // with code 0. Rows not marked as listed are left out, so a new listed item needs no change
    // here.
    for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != 0; ++row)
        if (row->listed) {
            names += std::string(names.empty() ? "" : ", ") + "'" + row->name + "'";
            flags += std::string(flags.empty() ? "" : ", ") + "2";
        }
    // The leading comma relies on the table having at least one listed leaf. Leaves carry flag 2
    // and the two branches flag 1, in the same order as the names.
    names += ", 'Last Scene In Block', '" + RootName() + "'";
    flags += ", 1, 1";
    // The names appear twice because at the root an item's id is its bare name. The type is
    // printed once, before the first number of the array, so "uint32" is not repeated in the
    // flags.
    EXPECT_EQ(browsed.out, "([" + names + "], [" + names + "], [uint32 " + flags + "], false)");

    // The classic browse lists the branches alone: the root's name first.
    const GDBusOutcome branches = CallServer("GetChildNamesOfNode", {"''", "1", "''"});
    ASSERT_EQ(branches.exitCode, 0) << branches.err;
    EXPECT_EQ(branches.out, "(['" + RootName() + "', 'Last Scene In Block'],)");
}

// The description a luminaire has by default is its type name. The test takes id and type name
// from the node, asks for the id of property 5007, then reads the description as an item.
TEST_F(AutomationBusTest, ALuminairesDefaultDescriptionIsReadOverTheBus)
{
    std::string deviceId;
    std::string typeName;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        CXNode* luminaire = FirstLuminaire();
        ASSERT_NE(luminaire, nullptr);
        deviceId = ItemIdOf(luminaire);
        typeName = luminaire->GetTypeName();
    }
    // An empty type name would make the comparison below pass for a description that was never
    // filled in.
    ASSERT_FALSE(typeName.empty());
    const GDBusOutcome propertyId = CallServer("GetPropertyItemId", {Quoted(deviceId), "5007"});
    ASSERT_EQ(propertyId.exitCode, 0) << propertyId.err;
    // The answered id has the property directly after the device id, while the Read below is given
    // the two with a backslash between them.
    EXPECT_EQ(propertyId.out, "(" + Quoted(deviceId + "<default description>").toStdString() + ",)");

    const GDBusOutcome read = CallServer("Read", {Quoted(deviceId + "\\<default description>")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "(<" + Quoted(typeName).toStdString() + ">, byte 0xc0)");
}

// Arguments are GVariant text: <...> wraps a variant and @aq marks an array of 16-bit unsigned
// numbers. In the answers, 0xc0 is the OPC quality good and 0x40 is uncertain.
TEST_F(AutomationBusTest, ItemValuesTravelAsTheirBusTypes)
{
    struct Case {
        const char* method;
        QStringList arguments;
        const char* answer;
    };
    const Case cases[] = {
        {"Read", {"'Software Version'"}, "(<uint32 5050702>, byte 0xc0)"},
        // A recall and a test are written, never read.
        {"Write", {"'Scene Recall'", "<@aq [5, 2, 3]>"}, "(byte 0xc0,)"},
        {"Write", {"'GBS Recall'", "<uint32 50203>"}, "(byte 0xc0,)"},
        // Group 0 names no group: done, uncertain, nothing recalled.
        {"Write", {"'Scene Recall'", "<@aq [0, 2, 3]>"}, "(byte 0x40,)"},
        {"Write", {"'Emergency Function Test'", "<uint16 5>"}, "(byte 0xc0,)"},
    };
    for (const Case& c : cases) {
        const GDBusOutcome outcome = CallServer(c.method, c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << c.arguments.join(' ').toStdString() << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.answer) << c.arguments.join(' ').toStdString();
    }
    // Four writes are made but three calls are expected, in order, since group 0 reaches nothing.
    // The group is passed on as written, while block 2 and scene 3 become 1 and 2.
    const std::vector<FrameCall> expected{
        {"RecallScene", SceneWord(5, 1, 2, 14), 200, true, 0},
        {"RecallScene", SceneWord(5, 1, 2, 14), 200, true, 0},
        {"SendDirectLevel", SceneWord(5, 0, 0, 71), 0, true, 0},
    };
    EXPECT_EQ(frame.Calls(), expected);
}

// Reads the same level twice, before and after its router goes missing. The first read must be
// good, so that the second answer can be put down to the router.
TEST_F(AutomationBusTest, ALevelBehindAMissingRouterIsAnsweredEmptyAndUncertain)
{
    std::string deviceId;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        deviceId = ItemIdOf(FirstLuminaire());
    }
    const GDBusOutcome present = CallServer("Read", {Quoted(deviceId)});
    ASSERT_EQ(present.exitCode, 0) << present.err;
    EXPECT_NE(present.out.find(", byte 0xc0)"), std::string::npos) << present.out;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        CXNode* router = root->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        ASSERT_NE(router, nullptr);
        // The status is set on the router alone; the luminaire itself is left untouched. The
        // assertion makes sure that this status is what IsMissing looks at.
        router->SetNodeStatus(4, 0);
        ASSERT_TRUE(router->IsMissing());
    }
    // Nothing was read: no value of the item's type, an empty one.
    const GDBusOutcome behind = CallServer("Read", {Quoted(deviceId)});
    ASSERT_EQ(behind.exitCode, 0) << behind.err;
    // The call succeeds, and only the quality tells that there is no level. A client that ignores
    // the quality gets an empty array of variants where it expected a number.
    EXPECT_EQ(behind.out, "(<@av []>, byte 0x40)");
}

// Each refusal must reach the client as a named D-Bus error: gdbus then exits with a code other
// than 0 and prints the name on its error output. None of the refused writes may reach the main
// window.
TEST_F(AutomationBusTest, RefusedItemsAnswerWithTheirErrorNames)
{
    struct Case {
        const char* method;
        QStringList arguments;
        const char* errorName;
    };
    // The lambda limits the lock to the lookup, so that it is not held while the cases run.
    const std::string luminaire = [this] {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        return ItemIdOf(FirstLuminaire());
    }();
    const Case cases[] = {
        {"Read", {"'Nowhere\\\\Nothing'"}, kUnknownItem},
        {"Read", {Quoted(luminaire + "\\<no such property>")}, kUnknownItem},
        {"Write", {"'Nowhere'", "<byte 50>"}, kUnknownItem},
        {"GetPropertyItemId", {Quoted(luminaire), "4999"}, "com.brenik.OPC.Pantrel.DA.Error.InvalidPID"},
        {"GetQualifiedItemId", {"'Nowhere'"}, kUnknownItem},
        // Read-only and write-only items.
        {"Write", {"'Software Version'", "<uint32 1>"}, "com.brenik.OPC.Pantrel.DA.Error.BadRights"},
        {"Read", {"'Scene Recall'"}, "com.brenik.OPC.Pantrel.DA.Error.BadRights"},
        // A value of a type no item has.
        {"Write", {Quoted(luminaire), "<3.5>"}, "com.brenik.OPC.Pantrel.DA.Error.InvalidArgument"},
    };
    for (const Case& c : cases) {
        const GDBusOutcome outcome = CallServer(c.method, c.arguments);
        EXPECT_NE(outcome.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_NE(outcome.err.find(c.errorName), std::string::npos)
            << c.arguments.join(' ').toStdString() << ": " << outcome.err;
    }
    EXPECT_TRUE(frame.Calls().empty());
}

// CallScene counts all three numbers from 1, so 5, 2, 3 arrives as group 4, block 1, scene 2.
// Writing the same numbers to the 'Scene Recall' item keeps group 5 and passes 200 where this
// method passes 100.
TEST_F(AutomationBusTest, AutomationMethodsReachTheMainWindowWithTheirArguments)
{
    struct Case {
        const char* method;
        QStringList arguments;
        const char* answer;
        std::optional<FrameCall> call;
    };
    const Case cases[] = {
        {"CallScene", {"5", "2", "3"}, "()", FrameCall{"RecallScene", SceneWord(4, 1, 2, 14), 100, true, 0}},
        {"DirectLevel", {"5", "50"}, "()", FrameCall{"SendDirectLevel", SceneWord(4, 0, 0, 36), 100, true, 25600}},
        // Out of range: nothing sent.
        {"CallScene", {"5", "9", "3"}, "()", std::nullopt},
        {"DirectLevel", {"5", "101"}, "()", std::nullopt},
        {"LastSceneInBlock", {"0", "1"}, "(16,)", std::nullopt},
        {"LastSceneInBlock", {"5", "9"}, "(0,)", std::nullopt},
        {"GoOnline", {"'Sample'"}, "(0,)", std::nullopt},
        {"GoOffline", {}, "(1,)", std::nullopt},
        {"GoLive", {}, "(1,)", std::nullopt},
        // No router at cluster 99, router 99.
        {"GetStatus", {"99", "99", "1", "1"}, "(0,)", std::nullopt},
    };
    // Grows with the cases, and the whole record is compared after each one. A case that should
    // send nothing therefore fails at once if it adds a call, and the message names the method to
    // blame.
    std::vector<FrameCall> expected;
    for (const Case& c : cases) {
        const GDBusOutcome outcome = CallBrenik(c.method, c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << c.method << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.answer) << c.method << " " << c.arguments.join(' ').toStdString();
        if (c.call)
            expected.push_back(*c.call);
        EXPECT_EQ(frame.Calls(), expected) << c.method << " " << c.arguments.join(' ').toStdString();
    }
}

// Follows one luminaire and one group through both interfaces: a level set by method is read back
// by method, then one written as an item is read back as an item. The node pointer is used after
// its lock scope ends, so the tree must stay in place for the whole test.
TEST_F(AutomationBusTest, AutomationMethodsReachTheAddressedDeviceAndGroup)
{
    // The first luminaire of the sample: router 192.0.2.10, its first line, its first device.
    const uint32_t routerId = CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress));
    // The router id holds the router in its low eight bits and the cluster in the next eight. An
    // id ending in 0x020A, for example, gives cluster 2 and router 10.
    const QString cluster = QString::number((routerId >> 8) & 0xFF);
    const QString router = QString::number(routerId & 0xFF);
    CDevice* luminaire = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        luminaire = dynamic_cast<CDevice*>(FirstLuminaire());
        ASSERT_NE(luminaire, nullptr);
        ASSERT_TRUE(luminaire->IsLoadDevice());
        // Group 1 of the sample last recalled scene 3 (0-based) of block 2.
        CXParent* groups = root->GetLocalDomain()->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        auto* group = dynamic_cast<CXGroup*>(groups->GetChildNode(sampledesign::kSampleGroups[0]));
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(group->SetLastSceneInBlock(1, 0x13));
    }
    const GDBusOutcome lastScene = CallBrenik("LastSceneInBlock", {"1", "2"});
    // Block 2 is index 1 above, and scene 3 counted from 0 is answered as 4. A 0 would mean no
    // scene, as for the block out of range in the test before.
    EXPECT_EQ(lastScene.out, "(4,)") << lastScene.err;

    // 40 per cent is level 20480; the design takes the level back as the device's own.
    const GDBusOutcome set = CallBrenik("SetOutputLevel", {cluster, router, "1", "1", "40"});
    EXPECT_EQ(set.out, "()") << set.err;
    // The answer to SetOutputLevel does not wait for the level to be taken back, so the test polls
    // for it. The lock is taken anew for each look, which leaves the threads that update the level
    // room to run. 40 * 512 is 20480.
    EXPECT_TRUE(QTest::qWaitFor(
        [luminaire] {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
            return luminaire->GetCurrentLevel() == 20480;
        },
        30000));
    const GDBusOutcome level = CallBrenik("GetOutputLevel", {cluster, router, "1", "1"});
    EXPECT_EQ(level.out, "(40,)") << level.err;

    // The device's own item takes a percentage as a byte.
    std::string deviceId;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        deviceId = ItemIdOf(luminaire);
    }
    const GDBusOutcome written = CallServer("Write", {Quoted(deviceId), "<byte 50>"});
    EXPECT_EQ(written.out, "(byte 0xc0,)") << written.err;
    EXPECT_TRUE(QTest::qWaitFor(
        [luminaire] {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
            return luminaire->GetCurrentLevel() == 25600;
        },
        30000));
    const GDBusOutcome read = CallServer("Read", {Quoted(deviceId + "\\<output level>")});
    // 0x32 is 50, the percentage written above, so the item converts to the internal level 25600
    // and back without loss.
    EXPECT_EQ(read.out, "(<byte 0x32>, byte 0xc0)") << read.err;

    // A device that is present answers 0, and so does an address without a router, as the test
    // before shows.
    const GDBusOutcome present = CallBrenik("GetStatus", {cluster, router, "1", "1"});
    EXPECT_EQ(present.out, "(0,)") << present.err;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        luminaire->SetNodeStatus(4, 0);
        ASSERT_TRUE(luminaire->IsMissing());
    }
    // Status flag 8 and bit 31, as a 32-bit signed integer.
    const GDBusOutcome missing = CallBrenik("GetStatus", {cluster, router, "1", "1"});
    // The cast gives the negative number a client sees: 0x80000008 is 2147483656 unsigned, and
    // less 2 to the power of 32 it is -2147483640.
    EXPECT_EQ(missing.out, "(" + std::to_string(static_cast<int32_t>(0x80000008u)) + ",)") << missing.err;
}

TEST_F(AutomationBusTest, TheVersionTextNamesTheBuild)
{
    const GDBusOutcome outcome = CallBrenik("GetVersionString");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(" built "), std::string::npos) << outcome.out;
}

// Replaces the lookup that finds the user behind a bus name, so the calls seem to come from
// somebody else. Both objects must refuse, reads as well as writes, and nothing may reach the main
// window.
TEST_F(AutomationBusTest, CallersOfAnotherUserAreRefusedAndLogged)
{
    // One above the own user id is certain to differ from it, whoever runs the test.
    const uint32_t stranger = static_cast<uint32_t>(getuid()) + 1;
    // The lookup applies to the whole process. Only EXPECT checks stand between here and the reset
    // below, so a failure does not leave later tests with a stranger's id.
    CBusCallerCheck::SetUidLookup([stranger](const QDBusConnection&, const QString&) { return stranger; });
    const GDBusOutcome recall = CallBrenik("CallScene", {"5", "2", "3"});
    EXPECT_NE(recall.err.find(kAccessDenied), std::string::npos) << recall.err;
    const GDBusOutcome write = CallServer("Write", {"'Scene Recall'", "<@aq [5, 2, 3]>"});
    EXPECT_NE(write.err.find(kAccessDenied), std::string::npos) << write.err;
    const GDBusOutcome read = CallServer("Read", {"'Software Version'"});
    EXPECT_NE(read.err.find(kAccessDenied), std::string::npos) << read.err;
    EXPECT_TRUE(frame.Calls().empty());
    // Exactly one line for the refused call: a missing entry fails the test, and so does a doubled
    // one.
    EXPECT_EQ(LinesContaining("IBrenik.CallScene refused").size(), 1u);
    EXPECT_EQ(LinesContaining("Server.Read refused").size(), 1u);

    // A caller whose user cannot be found is refused too.
    CBusCallerCheck::SetUidLookup([](const QDBusConnection&, const QString&) { return std::nullopt; });
    const GDBusOutcome unknown = CallBrenik("DirectLevel", {"5", "50"});
    EXPECT_NE(unknown.err.find(kAccessDenied), std::string::npos) << unknown.err;
    EXPECT_TRUE(frame.Calls().empty());

    // This user's calls go through.
    CBusCallerCheck::SetUidLookup({});
    EXPECT_EQ(CallBrenik("CallScene", {"5", "2", "3"}).exitCode, 0);
    EXPECT_EQ(frame.Calls().size(), 1u);
}

class AutomationBusBeforeLoadTest : public AutomationBusTestBed {
protected:
    // gtest runs SetUp after the constructor, so the flag is already cleared when the test bed is
    // set up.
    AutomationBusBeforeLoadTest() { loadedAtStart = false; }
};

// The request has to stay open until a system is loaded, so gdbus is started here without waiting
// for it to end, and the test goes on while the call is pending.
TEST_F(AutomationBusBeforeLoadTest, AReadIsAnsweredOnceASystemIsLoaded)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "com.brenik.OPC.Pantrel.DA", "--object-path",
                 "/com/brenik/OPC/Pantrel/DA", "--method", "com.brenik.OPC.Pantrel.DA.Server.Read",
                 "'Software Version'"});
    ASSERT_TRUE(gdbus.waitForStarted(30000));
    // Queued, and waiting while no system is loaded.
    ASSERT_TRUE(QTest::qWaitFor([] { return GetOpcServerApp().GetOpenRequestCount() == 1; }, 30000));
    EXPECT_EQ(gdbus.state(), QProcess::Running);
    // This is the event the queued read waits for. The process must end after it, with the
    // ordinary value and not an error.
    GetOpcServerApp().SetAddressSpaceChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
    EXPECT_EQ(gdbus.readAllStandardOutput().trimmed().toStdString(), "(<uint32 5050702>, byte 0xc0)");
}

// Calls on a connection of the test's own, which keeps its unique name
// between calls as a client of the address space does.
QDBusMessage CallOn(QDBusConnection& connection, const char* method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall("com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                                                       "com.brenik.OPC.Pantrel.DA.Server", method);
    call.setArguments(arguments);
    // Blocks up to 30 seconds without running an event loop, so the service must be able to answer
    // without help from the test's thread. A timeout comes back as an error message and not as a
    // hang.
    return connection.call(call, QDBus::Block, 30000);
}

// The server keeps a browse position per unique bus name. Two connections from one process count
// as two callers, which lets a single test play both clients.
TEST_F(AutomationBusTest, EachCallerKeepsItsOwnBrowsePositionUntilItLeaves)
{
    const QString rootName = QString::fromStdString(RootName());
    {
        QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first client");
        QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second client");
        ASSERT_TRUE(first.isConnected());
        ASSERT_TRUE(second.isConnected());

        // The first caller moves down into the system; the second stays at the root.
        const QDBusMessage down = CallOn(first, "ChangeBrowsePosition", {2u, rootName});
        ASSERT_EQ(down.type(), QDBusMessage::ReplyMessage) << down.errorMessage().toStdString();
        const QDBusMessage below = CallOn(first, "GetQualifiedItemId", {QStringLiteral("Last Scene In Block")});
        const QDBusMessage atRoot = CallOn(second, "GetQualifiedItemId", {QStringLiteral("Last Scene In Block")});
        ASSERT_EQ(atRoot.type(), QDBusMessage::ReplyMessage) << atRoot.errorMessage().toStdString();
        EXPECT_EQ(atRoot.arguments().value(0).toString(), QStringLiteral("Last Scene In Block"));
        // Below the root the name is no item of the system.
        EXPECT_EQ(below.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(below.errorName(), QLatin1String(kUnknownItem));
        EXPECT_EQ(bus.ClientCount(), 2u);
    }
    // A caller that leaves the bus is forgotten (a connection closes with its last handle).
    QDBusConnection::disconnectFromBus("first client");
    // The service learns of the departure from the bus some time after the connection closes, so
    // the count is awaited. Dropping from 2 to 1 first shows that only the caller who left is
    // forgotten.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bus.ClientCount() == 1u; }, 30000));
    QDBusConnection::disconnectFromBus("second client");
    EXPECT_TRUE(QTest::qWaitFor([this] { return bus.ClientCount() == 0u; }, 30000));
}

// Starting is all or nothing: when one of the two names is taken, the other must not stay
// registered either.
TEST_F(AutomationBusTest, ABusNameHeldByAnotherProcessKeepsTheBusSideOff)
{
    // The test bed's own bus side holds both names, so it has to give them up before another
    // connection can take one.
    bus.Stop();
    {
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "name holder");
        ASSERT_TRUE(other.registerService("com.brenik.OPC.Pantrel.DA"));
        EXPECT_FALSE(bus.Start());
        EXPECT_FALSE(LinesContaining("could not take the bus name com.brenik.OPC.Pantrel.DA").empty());
        // What had started is stopped: the automation object's name is free again.
        EXPECT_FALSE(other.interface()->isServiceRegistered("com.brenik.Tessary").value());
    }
    // The scope above has dropped the last handle, so this closes the connection and frees the
    // name. Start then succeeds, which shows that the failed attempt left nothing behind that
    // blocks a new one.
    QDBusConnection::disconnectFromBus("name holder");
    EXPECT_TRUE(bus.Start());
}

// Start must turn down a session bus address that is not local before taking any name, and say so
// in the log.
TEST_F(AutomationBusTest, ASessionBusReachedOverTcpIsNeverUsed)
{
    bus.Stop();
    const QByteArray own = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "tcp:host=192.0.2.5,port=5555");
    EXPECT_FALSE(bus.Start());
    // Put back before any further call, because gdbus finds the session bus through the same
    // variable. EXPECT is used above so that a failure cannot skip this line.
    qputenv("DBUS_SESSION_BUS_ADDRESS", own);
    EXPECT_FALSE(LinesContaining("tcp:host=192.0.2.5,port=5555: it is not local").empty());
    const GDBusOutcome call = CallBrenik("GoLive");
    // On the real session bus nobody owns the name, so the bus itself answers that the service is
    // unknown.
    EXPECT_NE(call.err.find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos) << call.err;
}

// Stop blocks the test's thread until the client has gone, so the client must hear the notice and
// leave on a thread of its own. Its first call gave it a server, hence the count of 1 before
// stopping.
TEST_F(AutomationBusTest, StoppingTellsEachClientAndWaitsForItToLetGo)
{
    ListeningClient client;
    client.start();
    ASSERT_TRUE(client.WaitUntilClient());
    COpcServerApp& server = GetOpcServerApp();
    EXPECT_EQ(server.GetClientCount(), 1u);
    // The client hears the notice on its own thread and leaves the bus; the
    // stop ends its wait when the address space has let the client's server go.
    server.Stop();
    EXPECT_EQ(server.GetClientCount(), 0u);
    // Can be read right after Stop: the client stores the reason before it leaves the bus, and
    // Stop waited for it to leave.
    EXPECT_EQ(client.Reason(), std::optional<QString>(QStringLiteral("Server shutdown")));
    EXPECT_EQ(bus.ClientCount(), 0u);
}

// The three arrays run in parallel: property 2 is 'Item Value' of type 19. Reading property 1
// gives that same 19, and the value itself is printed as a uint32.
TEST_F(AutomationBusTest, AnItemsStandardPropertiesAreListedAndRead)
{
    const GDBusOutcome listed = CallServer("GetItemProperties", {"'Software Version'"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "([uint32 1, 2, 3, 4, 5, 6], [uint16 18, 19, 18, 8, 19, 19], ['Item Canonical DataType', "
                          "'Item Value', 'Item Quality', 'Item Timestamp', 'Item Access Rights', 'Server Scan Rate'])");
    struct Case {
        const char* propertyId;
        std::string out;
    };
    const Case cases[] = {
        {"1", "(<uint16 19>, byte 0xc0)"},
        {"2", "(<uint32 5050702>, byte 0xc0)"},
        {"5", "(<uint32 1>, byte 0xc0)"},
    };
    for (const Case& c : cases) {
        const GDBusOutcome read = CallServer("ReadProperty", {"'Software Version'", c.propertyId});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, c.out) << c.propertyId;
    }
    // The number after the last listed property must be refused as an unknown property, not as an
    // unknown item.
    const GDBusOutcome refused = CallServer("ReadProperty", {"'Software Version'", "7"});
    EXPECT_NE(refused.err.find("com.brenik.OPC.Pantrel.DA.Error.InvalidPID"), std::string::npos) << refused.err;
}

// Each "*?" takes at least one character, so a match needs 14 of them and then the final one. No
// name ends in "!", which is the worst case for a matcher that backtracks; the second filter keeps
// the two names ending in 8.
TEST_F(AutomationBusTest, APathologicalFilterIsAnsweredAtOnce)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "filtering client");
    ASSERT_TRUE(client.isConnected());
    struct Case {
        QString filter;
        QStringList names;
    };
    // Fourteen "*?" against the names of 42 bytes: a matcher trying every
    // split would not finish.
    const Case cases[] = {
        {QStringLiteral("*?*?*?*?*?*?*?*?*?*?*?*?*?*?!"), {}},
        {QStringLiteral("*?*?*?*?*?*?*?*?*?*?*?*?*?*?8"),
         {QStringLiteral("Last Scene In Block For Group 1 Block 8"),
          QStringLiteral("Last Scene In Block For Group 2 Block 8")}},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply =
            CallOn(client, "GetChildNamesOfNode", {QStringLiteral("Last Scene In Block"), 16u, c.filter});
        // A matcher that takes too long shows up here: CallOn gives up after 30 seconds and its
        // reply is then an error.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toStringList(), c.names) << c.filter.toStdString();
    }
    QDBusConnection::disconnectFromBus("filtering client");
}

// Merely naming an item must not make the server store anything, or a client could make it grow
// without end. Ids over the length limit are treated as unknown, each method in its own way: Read
// and ReadProperty give an error, GetItemProperties an empty list, IsTagName false.
TEST_F(AutomationBusTest, ItemIdsACallerOnlyNamesLeaveNoTagsAndOverlongOnesAreUnknown)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "naming client");
    ASSERT_TRUE(client.isConnected());
    // Each a tag's name ("Last Scene In Block" and more) that nothing reads.
    for (int i = 0; i < 300; ++i) {
        // The number at the end makes all 300 ids different, so a server that kept a tag for each
        // would report a count of 300.
        const QString itemId = QStringLiteral("Last Scene In Block ") + QString(1000, QLatin1Char('x')) +
                               QString::number(i);
        const QDBusMessage listed = CallOn(client, "GetItemProperties", {itemId});
        ASSERT_EQ(listed.type(), QDBusMessage::ReplyMessage) << listed.errorMessage().toStdString();
        ASSERT_EQ(qdbus_cast<QList<uint>>(listed.arguments().value(0)).size(), 6) << i;
    }
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 0u);

    // The limit's worth of filler plus the 19 characters in front is 19 over the limit. The start
    // is that of a valid tag name, so the length alone decides.
    const QString overlong = QStringLiteral("Last Scene In Block") +
                             QString(static_cast<qsizetype>(CServer::kMaxItemIdLength), QLatin1Char('x'));
    const QDBusMessage read = CallOn(client, "Read", {overlong});
    EXPECT_EQ(read.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(read.errorName(), QLatin1String(kUnknownItem));
    const QDBusMessage readProperty = CallOn(client, "ReadProperty", {overlong, 2u});
    EXPECT_EQ(readProperty.errorName(), QLatin1String(kUnknownItem));
    const QDBusMessage listed = CallOn(client, "GetItemProperties", {overlong});
    ASSERT_EQ(listed.type(), QDBusMessage::ReplyMessage) << listed.errorMessage().toStdString();
    EXPECT_TRUE(qdbus_cast<QList<uint>>(listed.arguments().value(0)).isEmpty());
    const QDBusMessage isTag = CallOn(client, "IsTagName", {overlong});
    EXPECT_FALSE(isTag.arguments().value(0).toBool());
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 0u);

    // Ordinary items are read and written as before.
    const QDBusMessage version = CallOn(client, "Read", {QStringLiteral("Software Version")});
    ASSERT_EQ(version.type(), QDBusMessage::ReplyMessage) << version.errorMessage().toStdString();
    EXPECT_EQ(version.arguments().value(0).value<QDBusVariant>().variant().toUInt(), 5050702u);
    std::string luminaire;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        luminaire = ItemIdOf(FirstLuminaire());
    }
    const QDBusMessage written = CallOn(client, "Write", {QString::fromStdString(luminaire),
                                                          QVariant::fromValue(QDBusVariant(QVariant::fromValue(uchar{50})))});
    ASSERT_EQ(written.type(), QDBusMessage::ReplyMessage) << written.errorMessage().toStdString();
    EXPECT_EQ(written.arguments().value(0).value<uchar>(), uchar{0xC0});
    QDBusConnection::disconnectFromBus("naming client");
}

// The application root is away at first; the start-up wait's pauses hold
// until the test lets them go.
class AutomationBusStartupTest : public AutomationBusTestBed {
protected:
    // The base goes first, as it prepares the root and the server. The sleep function is replaced
    // before the root is taken away, so a wait for the missing root already meets the held pause.
    void SetUp() override
    {
        AutomationBusTestBed::SetUp();
        // Stands in for the real sleep and ignores the length asked for. Each pause is counted,
        // then held until pausesGo is set; pauses after that return at once. It runs on the
        // waiting thread, not on the test's.
        GetOpcServerApp().SetSleepFunction([this](std::chrono::milliseconds) {
            std::unique_lock<std::mutex> lock(mutex);
            ++pauses;
            changed.notify_all();
            // Bounded, so a fault cannot hold the test for ever.
            changed.wait_for(lock, std::chrono::seconds(60), [this] { return pausesGo; });
        });
        CXNode::SetAppRoot(nullptr);
    }
    void TearDown() override
    {
        // The held pauses are let go first and the root is put back, so the base can tear down
        // with no thread stuck in a pause. The sleep function is reset last; it refers to this
        // fixture and must not outlive it.
        LetPausesGo();
        CXNode::SetAppRoot(root.get());
        AutomationBusTestBed::TearDown();
        GetOpcServerApp().SetSleepFunction(nullptr);
    }
    // Works once and for good: the flag is not cleared again, so later pauses do not hold either.
    void LetPausesGo()
    {
        const std::lock_guard<std::mutex> hold(mutex);
        pausesGo = true;
        changed.notify_all();
    }
    int Pauses()
    {
        const std::lock_guard<std::mutex> hold(mutex);
        return pauses;
    }
    // Unlike CallOn this returns at once, so the test can go on while the call is unanswered. The
    // 60 seconds allowed are more than the 30 the tests wait, so a call does not time out during a
    // single wait.
    static QDBusPendingCall Ask(QDBusConnection& connection, const char* method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall("com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                                                           "com.brenik.OPC.Pantrel.DA.Server", method);
        call.setArguments(arguments);
        return connection.asyncCall(call, 60000);
    }

    // Guards pauses and pausesGo, which the test's thread and the waiting thread share.
    std::mutex mutex;
    std::condition_variable changed;
    int pauses = 0;
    bool pausesGo = false;
};

// One caller's wait for the system must not block the service for others. The pause is held
// throughout, so any answer that comes before LetPausesGo was given without the wait having ended.
TEST_F(AutomationBusStartupTest, ACallerWaitingForTheStartHoldsUpNoOtherCaller)
{
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first waiting client");
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second waiting client");
    QDBusConnection late = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "late client");
    ASSERT_TRUE(first.isConnected() && second.isConnected() && late.isConnected());

    // The first caller's calls wait for the start, in their order; so does a
    // second caller's that comes while nothing is loaded.
    QDBusPendingCall firstTag = Ask(first, "IsTagName", {QStringLiteral("Software Version")});
    QDBusPendingCall firstRead = Ask(first, "Read", {QStringLiteral("Software Version")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pauses() >= 1; }, 30000));
    QDBusPendingCall secondTag = Ask(second, "IsTagName", {QStringLiteral("Scene Recall")});
    // Counts callers, not calls: the first has two calls open but adds one. The root may return
    // only after the second caller is known to be waiting, or its call could arrive late and be
    // answered at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return bus.WaitingCallerCount() == 2; }, 30000));

    // Once the system is there, a caller that comes is answered at once,
    // while the wait still pauses.
    CXNode::SetAppRoot(root.get());
    QDBusPendingCall lateTag = Ask(late, "IsTagName", {QStringLiteral("Online")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateTag.isFinished(); }, 30000));
    ASSERT_FALSE(lateTag.isError()) << lateTag.error().message().toStdString();
    EXPECT_TRUE(lateTag.reply().arguments().value(0).toBool());
    EXPECT_FALSE(firstTag.isFinished());
    EXPECT_FALSE(firstRead.isFinished());
    EXPECT_FALSE(secondTag.isFinished());
    // Only the late caller has a server so far. The waiting ones get theirs when they are served,
    // which brings the count to 3 below.
    EXPECT_EQ(bus.ClientCount(), 1u);

    // The pause ends: the waiting callers are answered.
    LetPausesGo();
    for (QDBusPendingCall* call : {&firstTag, &firstRead, &secondTag}) {
        ASSERT_TRUE(QTest::qWaitFor([call] { return call->isFinished(); }, 30000));
        ASSERT_FALSE(call->isError()) << call->error().message().toStdString();
    }
    EXPECT_TRUE(firstTag.reply().arguments().value(0).toBool());
    EXPECT_EQ(firstRead.reply().arguments().value(0).value<QDBusVariant>().variant().toUInt(), 5050702u);
    EXPECT_TRUE(secondTag.reply().arguments().value(0).toBool());
    EXPECT_EQ(bus.ClientCount(), 3u);
    EXPECT_EQ(bus.WaitingCallerCount(), 0u);
    // Drops the connections' names only. The handles in this test keep the connections open until
    // it returns.
    QDBusConnection::disconnectFromBus("first waiting client");
    QDBusConnection::disconnectFromBus("second waiting client");
    QDBusConnection::disconnectFromBus("late client");
}

TEST_F(AutomationBusStartupTest, ASystemThatNeverComesFailsTheWaitingCallsAlone)
{
    // Let go before the call, so the whole wait runs through without delay. Held pauses would keep
    // the call open far past the 30 seconds allowed for it.
    LetPausesGo();
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "hopeful client");
    ASSERT_TRUE(client.isConnected());
    QDBusPendingCall call = Ask(client, "IsNodeName", {QStringLiteral("")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.isFinished(); }, 30000));
    EXPECT_EQ(call.error().name(), QStringLiteral("com.brenik.OPC.Pantrel.DA.Error.Fail"));
    // The wait gives up after exactly 30 pauses. The failed caller does not become a client, and
    // the failure is not remembered: the call below works on the same connection.
    EXPECT_EQ(Pauses(), 30);
    EXPECT_EQ(bus.ClientCount(), 0u);
    // With the system there, the same caller is served.
    CXNode::SetAppRoot(root.get());
    const QDBusMessage again = CallOn(client, "IsTagName", {QStringLiteral("Software Version")});
    ASSERT_EQ(again.type(), QDBusMessage::ReplyMessage) << again.errorMessage().toStdString();
    EXPECT_TRUE(again.arguments().value(0).toBool());
    QDBusConnection::disconnectFromBus("hopeful client");
}

TEST_F(AutomationBusStartupTest, ACallerMayHaveSoManyCallsWaitingAndNoMore)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "eager client");
    ASSERT_TRUE(client.isConnected());
    std::vector<QDBusPendingCall> calls;
    // Calls on one connection arrive in the order sent, so the last of the 65 is the one over the
    // bound. The 64 before it, including the one whose wait is paused, are accepted.
    for (int i = 0; i < 65; ++i)
        calls.push_back(Ask(client, "IsTagName", {QStringLiteral("Software Version")}));
    // The one past the bound is refused at once; the others wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.back().isFinished(); }, 30000));
    EXPECT_EQ(calls.back().error().name(), QStringLiteral("com.brenik.OPC.Pantrel.DA.Error.Fail"));
    EXPECT_FALSE(calls.front().isFinished());
    // The root has to be back before the pauses are let go. The other way round, the remaining
    // pauses could run out at once and the waiting calls would fail.
    CXNode::SetAppRoot(root.get());
    LetPausesGo();
    // Stops before the last call, which was refused. Each of the 64 others must get its real
    // answer, so none is lost in the queue.
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls[i].isFinished(); }, 30000)) << i;
        EXPECT_TRUE(calls[i].reply().arguments().value(0).toBool()) << i;
    }
    QDBusConnection::disconnectFromBus("eager client");
}

} // namespace

#include "AutomationBusTest.moc"
