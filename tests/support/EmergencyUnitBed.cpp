/*
 * Runs one emergency unit below a router and a recording line, and lets tests feed it messages and
 * see what it sent, logged and stored. Deliver sends a message in at the router, the tree captures
 * what goes out, and LoopBackSent hands that back to the unit. Log calls land in one process-wide
 * store that each new bed empties. The log maker has to be installed while the tree is built,
 * since that is when the root gets its logs.
 */
#include "tests/support/EmergencyUnitBed.h"

#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"

namespace emergencytest {

namespace {

// The store is static because the log objects keep no link to a bed, so MakeLog can stay a plain
// function.
std::vector<LoggedMessage>& LoggedStore()
{
    static std::vector<LoggedMessage> logged;
    return logged;
}

class RecordingEmergencyLog : public IRootLog {
public:
    void LogMessage(const CXMsg& msg, uint32_t /*source*/, uint32_t /*arg*/) override
    {
        LoggedStore().push_back({msg.GetCommand(), msg.GetParameter(), msg.GetOperationDataOrZero()});
    }
};

std::unique_ptr<IRootLog> MakeLog(RootLogKind kind, const std::string& /*name*/, CSysXRoot* /*owner*/)
{
    if (kind != RootLogKind::Emergency)
        return nullptr;
    return std::make_unique<RecordingEmergencyLog>();
}

} // namespace

EmergencyUnitBed::EmergencyUnitBed(uint32_t wallClock) : clock(1'000'001, {wallClock, 0})
{
    // The root attaches the diagnostics reader it finds: the tests' own, from here on.
    CaptureLog();
    standin::RegisterStandInProducts();
    product = loadtest::MakeLoadProduct(CLoadIntDE::kSubFamilyEmergency);
    LoggedStore().clear();
    // Installed just around the building of the tree, so that roots made later do not get the
    // recording log.
    SetRootLogMaker(&MakeLog);
    tree = std::make_unique<standin::StandInTree>();
    SetRootLogMaker(nullptr);
    m_SavedMorePreferences = GetSystemOptions().GetMorePreferences();
    // The default options: their high global byte is set, bit 11 (test simulation) is not.
    GetSystemOptions().SetMorePreferences(SystemOptions::kDefaultMorePreferences);
    subnet = tree->Add(tree->router, std::make_unique<loadtest::RecordingDaliLine>(3));
    unit = tree->Add(static_cast<CXParent*>(subnet),
                     std::make_unique<CDaliEmergencyDE>(CProductId(CLoadIntDE::kSubFamilyEmergency), kUnitId,
                                                        product.get()));
    unit->SetDefaults(0);
    // Drops whatever placing the unit and setting its defaults sent or queued, so tests count from
    // zero.
    tree->Sent().clear();
    subnet->queued.clear();
}

EmergencyUnitBed::~EmergencyUnitBed()
{
    // The tree goes first: its nodes end under the options they ran with, and the product record,
    // which the unit was given as a raw pointer, still exists.
    tree.reset();
    GetSystemOptions().SetMorePreferences(m_SavedMorePreferences);
}

void EmergencyUnitBed::Deliver(uint16_t command, uint16_t parameter, uint32_t data)
{
    SysXMsgBuffer buffer{};
    // The address is the unit's, but the message enters at the router, so it takes the way down
    // through the tree. If the address does not parse, nothing is delivered.
    unit->BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return;
    msg.AddOperation(SysXMakeOperation(command, parameter));
    msg.AddOperationData(data);
    tree->router->MessageIn(msg, nullptr);
}

void EmergencyUnitBed::LoopBackSent()
{
    // Works on a copy, because handling a message can make the unit send again and change the list
    // during the loop. Such new messages are not handed back in this pass.
    const std::vector<standin::CapturedMessage> sent = tree->Sent();
    for (const standin::CapturedMessage& captured : sent) {
        SysXMsgBuffer buffer = captured.Buffer();
        CXMsg msg;
        if (msg.ChangeTree(buffer.data(), false))
            unit->MessageIn(msg, nullptr);
    }
}

std::vector<uint32_t> EmergencyUnitBed::SentOperations() const
{
    std::vector<uint32_t> operations;
    for (const standin::CapturedMessage& captured : tree->Sent())
        operations.push_back(captured.Operation());
    return operations;
}

// n must lie within status field 10, as it indexes the raw field data.
uint8_t EmergencyUnitBed::StatusByte(unsigned n) const
{
    return unit->GetNodeData()->GetFieldData(10)[n];
}

void EmergencyUnitBed::PutStatusByte(unsigned n, uint8_t value)
{
    unit->GetNodeData()->SetFieldByte(10, n, value, false);
}

void EmergencyUnitBed::PutStatusWord(unsigned word, uint32_t value)
{
    unit->GetNodeData()->SetFieldU32(10, word, value, false);
}

std::vector<LoggedMessage>& EmergencyUnitBed::Logged()
{
    return LoggedStore();
}

} // namespace emergencytest
