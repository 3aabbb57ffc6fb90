// Discovery datagrams as the transport root receives them: a few records in a
// row (each a 16-bit length and its bytes) fed to one root, which makes,
// refreshes and refuses router nodes by them; afterwards no two of its
// routers share an address. Each record read as the older 344-byte form
// converts to the current form and back to the same fields, and a record's
// texts and checksum come back as they were set.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/ProcessGlobals.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "system/EthDR.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr uint32_t kLocalAddress = 0x0A000014; // 10.0.0.20
// Bytes after the eighth record are ignored.
constexpr size_t kMostRecords = 8;

// Stands for a connection that is never open but takes whatever is sent: SendAll reports the full
// length, so a sender sees no short write.
class QuietSocket : public IRouterSocket {
public:
    int GetConnectionState() const override { return 0; }
    bool IsOpen() const override { return false; }
    void Close() override {}
    int SendAll(const void* /*data*/, uint32_t length) override { return static_cast<int>(length); }
};

std::unique_ptr<IRouterSocket> MakeQuietSocket()
{
    return std::make_unique<QuietSocket>();
}

// Takes the place of the real connector, so a router made from a record starts no TCP connection.
void NoConnection(CEthDR& /*root*/, CXDomain& /*router*/) {}

// The routers the root can make: the built-in products alone, no files read.
void LoadProductsOnce()
{
    // The static's initializer runs on the first call only. The products, node class and replaced
    // hooks then serve every later input in the process.
    static const bool loaded = [] {
        const std::string empty = fuzz::HomeFolder() + "/discovery-fuzz-products";
        std::filesystem::create_directories(empty);
        // Set before LoadProducts, so that the load finds the empty folder rather than one named
        // by the environment.
        setenv(kCommonDataFolderVariable, empty.c_str(), 1);
        CNodeFactory& factory = GetNodeFactory();
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        GetApplicationState().SetStartUpMode(0);
        SetRouterSocketMaker(&MakeQuietSocket);
        SetTCPDomainConnector(&NoConnection);
        return true;
    }();
    (void)loaded;
}

// Makes a new local node for one root, or returns null when the factory gives no CXDomain. The
// serial is the low 24 bits of the address: 0x0A000014 gives 0x14, which is 20.
CXDomain* MakeLocal()
{
    auto* node = dynamic_cast<CXDomain*>(
        GetNodeFactory().CreateNode(CProductId(SF_Domain_Tessary), kLocalAddress & 0xFFFFFF, false));
    if (node == nullptr)
        return nullptr;
    node->SetFlag(CXNode::Design, true);
    node->SetIPv4(IPv4(NetU32(kLocalAddress)));
    // The bit is added to the flags the node already has, so none of them is lost.
    node->SetDiscoFlags(node->GetDiscoFlags() | 0x2);
    return node;
}

// Plays all records of one input into a single new root, in order, so a later record can meet the
// routers that earlier ones made. The workgroup is static and outlives each of these roots.
void FeedRecords(const std::vector<std::vector<uint8_t>>& records)
{
    static CWorkgroup workgroup;
    auto root = std::make_unique<CEthDR>(CProductId(SF_Root), 0, nullptr, workgroup, 0);
    root->SetCachingLatch(0);
    CXDomain* local = MakeLocal();
    fuzz::Check(local != nullptr, "the local node is made");
    root->SetLocalDomain(local, true);
    local->SetParent(root.get());
    for (const std::vector<uint8_t>& record : records) {
        // The global lock is taken before the root's own and released after it. Both are let go
        // between records; keep this order when adding a lock.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "fuzz");
        CCSLockGuard node(root->GetLock(), "fuzz");
        root->CreateDomainFromDisco(record.data(), record.size());
    }
    std::set<uint32_t> addresses;
    for (CXDomain* router : root->GetRouters())
        fuzz::Check(addresses.insert(router->GetIPv4().Get()).second, "no two routers share an address");
    // The root goes before the shared queue and progress are reset, so nothing its destruction
    // leaves there reaches the next input.
    root.reset();
    ProcessGlobals& globals = GetProcessGlobals();
    CCSLockGuard guard(&globals.m_csToBeCached, "fuzz");
    globals.CacheRequestQueue.Clear();
    GetProgressInfo().Reset();
}

// Converts one record to the current form and back, then compares fields. Short input is padded
// with zeros and long input is cut to the older size.
void OlderFormComesBack(const std::vector<uint8_t>& bytes)
{
    CDiscoMsg42x older;
    std::memset(older.Bytes(), 0, CDiscoMsg42x::kSize);
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!bytes.empty())
        std::memcpy(older.Bytes(), bytes.data(), std::min(bytes.size(), CDiscoMsg42x::kSize));
    CDiscoMsg record;
    record.ConvertFrom42x(older);
    fuzz::Check(record.GetLength() == CDiscoMsg::kSize, "a converted record has the full length");
    CDiscoMsg42x back;
    record.ConvertTo42x(back);
    // Only the upper half of the command is compared: 0x00120034 and 0x00120099 would count as
    // equal, since both shift down to 0x12.
    fuzz::Check(back.serialNumber == older.serialNumber && back.time == older.time && back.address == older.address &&
                    back.subnetMask == older.subnetMask && back.gateway == older.gateway &&
                    back.version == older.version && back.word88 == older.word88 &&
                    back.debuggingAddress == older.debuggingAddress &&
                    (back.command.Get() >> 16) == (older.command.Get() >> 16),
                "the older form's words come back");
    for (unsigned bit : {CDiscoMsg42x::kDebuggingBit, CDiscoMsg42x::kClientBit, CDiscoMsg42x::kDaylightSavingBit})
        fuzz::Check(back.flags.TestBit(bit) == older.flags.TestBit(bit), "the older form's flags come back");
    // Without a terminator strnlen gives the whole field size, and the name is not compared.
    // Otherwise length + 1 takes in the terminator, and the bytes after it may differ.
    const size_t length = strnlen(older.workgroupName, CDiscoMsg42x::kWorkgroupNameSize);
    if (length < CDiscoMsg42x::kWorkgroupNameSize)
        fuzz::Check(std::memcmp(back.workgroupName, older.workgroupName, length + 1) == 0,
                    "an ended workgroup name comes back");
}

// Reads the texts from the raw record and sets them on a copy, so the record itself still holds
// the input's bytes for the printing at the end.
void RecordFieldsComeBack(const std::vector<uint8_t>& bytes)
{
    CDiscoMsg record;
    std::memset(record.Bytes(), 0, CDiscoMsg::kSize);
    if (!bytes.empty())
        std::memcpy(record.Bytes(), bytes.data(), std::min(bytes.size(), CDiscoMsg::kSize));
    CDiscoMsg copy = record;
    const std::string workgroup = record.GetWorkgroupName();
    const std::string router = record.GetRouterName();
    fuzz::Check(workgroup.size() <= CDiscoMsg::kWorkgroupNameSize && router.size() <= CDiscoMsg::kRouterNameSize,
                "a text stays inside its field");
    // A text that fills its field leaves no room for a terminator, so only shorter ones are set
    // and read back.
    if (workgroup.size() < CDiscoMsg::kWorkgroupNameSize) {
        copy.SetWorkgroupName(workgroup);
        fuzz::Check(copy.GetWorkgroupName() == workgroup, "a workgroup name comes back");
    }
    if (router.size() < CDiscoMsg::kRouterNameSize) {
        copy.SetRouterName(router);
        fuzz::Check(copy.GetRouterName() == router, "a router name comes back");
    }
    // Stored after the last setter, since a later change to the copy could make the sum stale.
    copy.StoreChecksum();
    fuzz::Check(copy.VerifyChecksum(), "a stored checksum verifies");
    std::string warnings;
    // The results are not compared; these calls just have to cope with arbitrary field values.
    record.GetWarnings().ToText(warnings);
    record.DumpShort("fuzz");
    record.DumpLine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadProductsOnce();
    std::vector<std::vector<uint8_t>> records;
    size_t at = 0;
    // Two bytes are needed for a length, so a single byte left at the end is dropped.
    while (at + 2 <= size && records.size() < kMostRecords) {
        // The low byte comes first: 2C 01 reads as 300. The remainder reaches up to 63 bytes past
        // a full record, so short, exact and overlong records all occur.
        const size_t length = (data[at] | data[at + 1] << 8) % (CDiscoMsg::kSize + 64);
        at += 2;
        // A length that runs past the input is cut to what is left, and a zero length still makes
        // an empty record.
        const size_t taken = std::min(length, size - at);
        records.emplace_back(data + at, data + at + taken);
        at += taken;
    }
    for (const std::vector<uint8_t>& record : records) {
        OlderFormComesBack(record);
        RecordFieldsComeBack(record);
    }
    FeedRecords(records);
    return 0;
}
