// The design-file manager: the version gate, loading records into a root,
// saving by replacement, the extension check and the backup copy.
#include "system/Win32FileMngr.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "tests/support/DesignFileRecords.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"

using namespace standin;

namespace {

// The literal is in two pieces because a hex escape takes every hex digit that follows it: written
// as one, 1b would run on into the 31.
constexpr const char* kEsc = "\x1b" "31m";
// Differs from zero, so a stamp read from the file can be told from the 0 that the manager reports
// when it refused the file before reading one.
constexpr uint32_t kStamp = 0x5E0DC0DE;
// Four neighbouring bits, 23 to 26, and one named flag. AsDelivered clears them together before it
// sets the destination the loader gives.
constexpr uint32_t kDestinationBits = (0xFu << 23) | SYSX_HDR_SEND_BRENIKNET;

// A root that keeps every record the loader hands it, with the state it was handed over in.
class RecordingRoot : public CapturingRoot {
public:
    using CSysXRoot::SendInternal;

    // A snapshot taken while the record is being delivered. The locks, the option bit and the root
    // flag are undone when the load ends, so they could not be checked afterwards.
    struct Arrival {
        std::vector<uint8_t> bytes; // the record as its length gives it
        bool globalLockHeld;
        std::string globalLockHint;
        bool rootLockHeld;
        std::string rootLockHint;
        bool loadingOption;
        bool loadingFlag;
    };

    // Answers true without calling the base class, so the record is noted but changes nothing in
    // this root. A test can therefore use made-up addresses and parameters.
    bool SendInternal(CXMsg& msg) override
    {
        // The length counts bytes, so the words are viewed as bytes. They are copied into the
        // arrival, which the tests compare after StartThread has returned.
        const auto* words = reinterpret_cast<const uint8_t*>(msg.GetWords());
        // The root's lock may be null, and then the arrival says it was not held and has an empty
        // hint, instead of the test crashing.
        CCSLock* rootLock = GetLock();
        arrivals.push_back({std::vector<uint8_t>(words, words + msg.GetLength()),
                            CXNode::GetGlobalLock().GetRecursionCount() > 0, CXNode::GetGlobalLock().GetLockHint(),
                            rootLock != nullptr && rootLock->GetRecursionCount() > 0,
                            rootLock != nullptr ? rootLock->GetLockHint() : std::string(),
                            GetApplicationState().HasOptionBits(kOptionLoadingDesign),
                            HasFlag(CWin32FileMngr::kRootLoadingFlag)});
        return true;
    }
    // Counts the calls. The count tells a test that the load has finished, and also whether
    // something else ran before or after that moment.
    void LoadFinished() override { ++loadFinished; }

    std::vector<Arrival> arrivals;
    int loadFinished = 0;
};

// The bytes in the order they have in memory, so on a little-endian machine 0x05050702 becomes 02
// 07 05 05. Expected file contents are built the same way as the words they are compared with.
std::string Word(uint32_t word)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &word, 4);
    return bytes;
}

// Eight bytes, version first and stamp second, so the first record of a file built with this
// begins at offset 8.
std::string FileHeader(uint32_t version, uint32_t stamp = kStamp) { return Word(version) + Word(stamp); }

// Takes as many bytes as the length bits of the first word say. The buffer behind a record is
// larger than the record, and its rest must not get into the file.
std::string RecordBytes(const SysXMsg* words)
{
    return std::string(reinterpret_cast<const char*>(words), words[0] & SYSX_HDR_LENGTH);
}

// A file record of router 5 with a parameter and a payload of zeros.
SysXMsgBuffer Record(uint16_t parameter, uint16_t zeros = 4, uint32_t headerFlags = 0)
{
    // Three words of 4 bytes (header, address, operation) come before the payload. With the
    // default payload the record has 12 + 4 = 16 bytes, so a second record in a file begins at 8 +
    // 16 = 24, the offset that later tests expect in log lines and load problems.
    const uint32_t length = 12u + zeros;
    return Buffer({Hdr(length, kChain | kOp | headerFlags), 5, SysXMakeOperation(SysXUIBrowseFile, parameter)});
}

// The record as the loader hands it on: destinations Send_Internal, locally originated.
std::vector<uint8_t> AsDelivered(SysXMsgBuffer words)
{
    // The old destinations are cleared first, since setting the new bits alone would leave those
    // the record was written with, such as the routers and clients of the replay test. The length
    // is unchanged by this, so it can still be read from the same word below.
    words[0] = (words[0] & ~kDestinationBits) | SYSX_HDR_SEND_INTERNAL | SYSX_HDR_LOCAL_ORIGIN;
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    return std::vector<uint8_t>(bytes, bytes + (words[0] & SYSX_HDR_LENGTH));
}

// The records after the file's header, as a reader of design files sees them.
std::vector<DesignFileRecord> RecordsAfterHeader(const std::string& path)
{
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one. A file that is too short is thus reported here, and the reading goes on.
    EXPECT_GE(ReadText(path).size(), 8u);
    return ReadDesignFileRecords(path, 8);
}

// A directory iterator gives the entries in no fixed order, so the names are sorted and can be
// compared with a written-out list. A name that begins with a dot sorts before one that begins
// with a letter.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Raises the level of a feature for one test.
class FeatureLevel {
public:
    // The old entry is copied before it is changed, and the destructor puts it back. That also
    // happens when a failed ASSERT leaves the test early, so the level does not leak into the next
    // test.
    FeatureLevel(uint32_t feature, uint16_t level) : m_Feature(feature), m_Old(GetDiagnostics().GetFeatureEntry(feature))
    {
        DiagnosticsFeatureEntry entry = m_Old;
        entry.maxLevel = level;
        entry.enabled = 1;
        GetDiagnostics().SetFeatureEntry(feature, entry);
    }
    ~FeatureLevel() { GetDiagnostics().SetFeatureEntry(m_Feature, m_Old); }

private:
    uint32_t m_Feature;
    DiagnosticsFeatureEntry m_Old;
};

class Win32FileMngrTest : public ::testing::Test {
protected:
    // The log capture is started afresh so that lines counted in one test do not come from
    // another. The products must be registered before the root is made.
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        m_pRoot = std::make_unique<RecordingRoot>();
    }
    // The dialogs a test installs are a local object of its body and are gone by now, so the
    // global pointer to them has to be cleared.
    void TearDown() override { SetUserDialogs(nullptr); }

    // Loads the bytes as a design file into the recording Root().
    uint32_t Load(const std::string& bytes, bool keepOpen = false)
    {
        // Each call writes the file anew and makes a new manager, so the load problem, version and
        // stamp are those of the last load. The root stays the same, and its arrivals and
        // loadFinished add up until a test resets them.
        WriteText(path, bytes);
        manager = std::make_unique<CWin32FileMngr>(path);
        return manager->StartThread(m_pRoot.get(), keepOpen);
    }

    TempFolder folder;
    // Built from the folder, so it has to be declared after it: members are initialized in the
    // order of their declaration.
    std::string path = folder / "design.tessary";
    std::unique_ptr<CWin32FileMngr> manager;
    // Made in SetUp, after the stand-in products it is built from.
    std::unique_ptr<RecordingRoot> m_pRoot;
    RecordingRoot& Root() { return *m_pRoot; }
};

// ---- The version gate ---------------------------------------------------------------------

TEST_F(Win32FileMngrTest, VersionGateDecidesWhatIsLoaded)
{
    struct Case {
        uint32_t version;
        DesignFileVersion verdict;
        const char* text; // how the version is logged; null when it is refused before
    };
    // The rows stand on both sides of each limit: 0x0400FFFF is too old and 0x04010000 is legacy,
    // 0x04FFFFFF is legacy and 0x05000000 current, 0x0505FFFF is current and 0x05060000
    // incompatible. Each byte is one part of the logged text, and zero parts at the end are
    // dropped, so 0x04010000 reads 4.1 and 0x04020305 reads 4.2.3.5.
    const Case cases[] = {
        {0x00000000, DesignFileVersion::TooOld, nullptr},
        {0x04000000, DesignFileVersion::TooOld, nullptr},
        {0x0400FFFF, DesignFileVersion::TooOld, nullptr},
        {0x04010000, DesignFileVersion::Legacy, "4.1"},
        {0x04020305, DesignFileVersion::Legacy, "4.2.3.5"},
        {0x04FFFFFF, DesignFileVersion::Legacy, "4.255.255.255"},
        {0x05000000, DesignFileVersion::Current, "5.0"},
        {0x05050702, DesignFileVersion::Current, "5.5.7.2"},
        {0x0505FFFF, DesignFileVersion::Current, "5.5.255.255"},
        {0x05060000, DesignFileVersion::Incompatible, "5.6"},
        {0x05090909, DesignFileVersion::Incompatible, "5.9.9.9"},
        {0x06000000, DesignFileVersion::Incompatible, "6.0"},
        {0xFFFFFFFF, DesignFileVersion::Incompatible, "255.255.255.255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        EXPECT_EQ(CWin32FileMngr::ClassifyFileVersion(c.version), c.verdict);

        CaptureLog();
        // The root is shared by all rows, so without this the records of earlier rows would be
        // counted again.
        Root().arrivals.clear();
        const bool current = c.verdict == DesignFileVersion::Current;
        // A 4.2x file is imported, not replayed: its record reaches the root as no message.
        const bool loads = current || c.verdict == DesignFileVersion::Legacy;
        EXPECT_EQ(Load(FileHeader(c.version) + RecordBytes(Record(1).data())), loads ? 0u : 1u);
        EXPECT_EQ(Root().arrivals.size(), current ? 1u : 0u);
        // The version is kept even when the file is refused, so a caller can still tell which one
        // it was.
        EXPECT_EQ(manager->GetFileVersion().Get(), c.version);
        // A version too old to be read is refused before its time stamp.
        EXPECT_EQ(manager->GetTimeStamp(), c.text != nullptr ? kStamp : 0u);
        // Without a text this is just the fixed beginning of the line, and finding it zero times
        // shows that no version at all was logged for the file.
        const std::string logged = std::string(kEsc) + "Design file saved with version: " + (c.text ? c.text : "");
        EXPECT_EQ(LinesContaining(logged).size(), c.text != nullptr ? 1u : 0u);
        EXPECT_EQ(LinesContaining("ReadFileParts - Incompatible Versions").size(),
                  c.verdict == DesignFileVersion::Incompatible ? 1u : 0u);
        // A legacy file counts as no problem, as it is converted and loaded. The two refusals are
        // told apart, so the user can be told which one applies.
        const DesignFileProblem::Kind told = c.verdict == DesignFileVersion::TooOld ? DesignFileProblem::TooOld
                                             : c.verdict == DesignFileVersion::Incompatible
                                                 ? DesignFileProblem::Incompatible
                                                 : DesignFileProblem::None;
        EXPECT_EQ(manager->GetLoadProblem().kind, told);
        const bool legacy = c.verdict == DesignFileVersion::Legacy;
        EXPECT_EQ(LinesContaining(std::string(kEsc) + "Legacy file detected! Performing conversion...").size(),
                  legacy ? 1u : 0u);
        EXPECT_EQ(LinesContaining(std::string(kEsc) + "Converting to Tessary v5...").size(), legacy ? 1u : 0u);
        EXPECT_EQ(LinesContaining(std::string(kEsc) + "Reading file parts " + (loads ? "OK" : "Fail")).size(), 1u);
    }
    // The compatibility check looks at the major and minor parts only.
    EXPECT_EQ(CWin32FileMngr::ClassifyFileVersion(0x0505FFFF, 0x05050000), DesignFileVersion::Current);
    // The second argument is the program's version. 5.5 is newer than 5.4 although the lower half
    // of the program's version, FFFF, is larger than the file's 0000, so the lower half does not
    // enter the comparison.
    EXPECT_EQ(CWin32FileMngr::ClassifyFileVersion(0x05050000, 0x0504FFFF), DesignFileVersion::Incompatible);
}

TEST_F(Win32FileMngrTest, ShortFilesAndMissingInputs)
{
    // Only the header: an empty design, loaded.
    EXPECT_EQ(Load(FileHeader(0x05050702)), 0u);
    // A file may end right after its header. This counts as a complete design without records, not
    // as one that is cut off.
    EXPECT_TRUE(Root().arrivals.empty());
    EXPECT_EQ(Root().loadFinished, 1);

    EXPECT_EQ(manager->GetLoadProblem().kind, DesignFileProblem::None);

    // A version word without its time stamp.
    EXPECT_EQ(Load(Word(0x05050702)), 1u);
    EXPECT_EQ(LinesContaining("ReadFileParts - No Time Stamp").size(), 1u);
    EXPECT_EQ(manager->GetLoadProblem().kind, DesignFileProblem::NoHeader);
    EXPECT_EQ(Load(std::string()), 1u);
    EXPECT_EQ(LinesContaining("ReadFileParts - No Version Word").size(), 1u);
    EXPECT_EQ(manager->GetLoadProblem().kind, DesignFileProblem::NoHeader);
    // LoadFinished runs after every load, failed or not.
    EXPECT_EQ(Root().loadFinished, 3);

    // A file that cannot be opened fails as a load; no path, no Root().
    CWin32FileMngr missing(folder / "missing.tessary");
    // A path that names no file gives 1, while a manager without a path gives 2 further down, so
    // the two can be told apart by the result.
    EXPECT_EQ(missing.StartThread(&Root(), false), 1u);
    EXPECT_EQ(missing.GetLoadProblem().kind, DesignFileProblem::NoFile);
    CWin32FileMngr unnamed;
    EXPECT_EQ(unnamed.StartThread(&Root(), false), 2u);
    // The count covers everything captured so far, so it is taken before the call and the test
    // looks at the difference.
    const size_t asserts = AssertsIn("Win32FileMngr.cpp");
    EXPECT_EQ(unnamed.StartThread(nullptr, false), 1u);
    EXPECT_EQ(AssertsIn("Win32FileMngr.cpp"), asserts + 1);
    // The early ways out, without a root, a path or a file, must not leave the loading option set
    // either, since it belongs to the whole application.
    EXPECT_FALSE(GetApplicationState().HasOptionBits(kOptionLoadingDesign));
}

// ---- Replaying records ----------------------------------------------------------------------

TEST_F(Win32FileMngrTest, ReplaysEachRecordUnderBothLocksAsLocallyOriginated)
{
    // A record that was to go to the routers, and a coded one, which arrives expanded.
    SysXMsgBuffer plain = Record(1, 4, SYSX_HDR_SEND_ROUTERS | SYSX_HDR_SEND_CLIENTS);
    // 12 + 60 = 72 bytes, nearly all of them zero, so that coding has something to shorten.
    SysXMsgBuffer source = Record(2, 60);
    SysXMsgBuffer coded{};
    ASSERT_EQ(SysXMsgCompress(source.data(), coded.data(), false), coded.data());
    // Makes sure the coded form really is shorter. If it were not, the load below would not show
    // that the manager expands records.
    ASSERT_LT(coded[0] & SYSX_HDR_LENGTH, source[0] & SYSX_HDR_LENGTH);

    ASSERT_EQ(Load(FileHeader(0x05050702) + RecordBytes(plain.data()) + RecordBytes(coded.data())), 0u);
    ASSERT_EQ(Root().arrivals.size(), 2u);
    EXPECT_EQ(Root().arrivals[0].bytes, AsDelivered(plain));
    // Compared with the source and not with the coded record: the root must see the expanded
    // words, with their original length.
    EXPECT_EQ(Root().arrivals[1].bytes, AsDelivered(source));
    for (const auto& arrival : Root().arrivals) {
        EXPECT_TRUE(arrival.globalLockHeld);
        EXPECT_EQ(arrival.globalLockHint, "CWin32FileMngr::LoadRecords");
        EXPECT_TRUE(arrival.rootLockHeld);
        EXPECT_EQ(arrival.rootLockHint, "CWin32FileMngr::LoadRecords");
        EXPECT_TRUE(arrival.loadingOption);
        EXPECT_TRUE(arrival.loadingFlag);
    }
    // All of it is undone after the load.
    EXPECT_EQ(CXNode::GetGlobalLock().GetRecursionCount(), 0);
    ASSERT_NE(Root().GetLock(), nullptr);
    EXPECT_EQ(Root().GetLock()->GetRecursionCount(), 0);
    EXPECT_FALSE(GetApplicationState().HasOptionBits(kOptionLoadingDesign));
    EXPECT_FALSE(Root().HasFlag(CWin32FileMngr::kRootLoadingFlag));
    EXPECT_EQ(Root().loadFinished, 1);
    EXPECT_EQ(LinesContaining(std::string(kEsc) + "Opening file...").size(), 1u);
    EXPECT_EQ(LinesContaining(std::string(kEsc) + "Reading file parts...").size(), 1u);
    EXPECT_FALSE(manager->IsOpen());
}

TEST_F(Win32FileMngrTest, KeepOpenLeavesALoadedFileOpen)
{
    const std::string good = FileHeader(0x05050702) + RecordBytes(Record(1).data());
    EXPECT_EQ(Load(good, true), 0u);
    EXPECT_TRUE(manager->IsOpen());
    // The two extra bytes are too few for a record's header, so this load fails after its first
    // record. A failed load closes the file although it was asked to keep it open.
    EXPECT_EQ(Load(good + "\x01\x02", true), 1u);
    EXPECT_FALSE(manager->IsOpen());
}

// The routing-entry container's tables and warnings follow the loaded entries,
// once the load has finished, whether or not it succeeded.
TEST_F(Win32FileMngrTest, LoadRebuildsTheLocalRoutingDataAfterLoadFinished)
{
    // Static, because the callbacks below capture nothing and can reach a local variable without a
    // capture when it is static. Being static they also outlive the test body, so both are set
    // again at its start.
    static std::vector<std::string> rebuilt;
    static RecordingRoot* loading = nullptr;
    rebuilt.clear();
    loading = &Root();
    CSysXRoot::DiagnosticsServices services;
    services.rebuildRoutingData = [](CXNode* container) {
        // Notes the value of loadFinished at the moment of the call. "after 1" therefore proves
        // that LoadFinished had already run; a rebuild that came too early would read "after 0".
        rebuilt.push_back(std::to_string(container->GetID()) + " after " + std::to_string(loading->loadFinished));
    };
    CSysXRoot::SetDiagnosticsServices(services);
    // The design services are copied and one callback is changed, so the others keep working
    // during the loads. The copy is put back at the end.
    const CSysXRoot::DesignServices savedDesign = CSysXRoot::GetDesignServices();
    CSysXRoot::DesignServices design = savedDesign;
    design.updateEventWarnings = [](CXNode* container) {
        rebuilt.push_back("warnings of " + std::to_string(container->GetID()) + " after " +
                          std::to_string(loading->loadFinished));
    };
    CSysXRoot::SetDesignServices(design);
    // The routing-entry container's record, so that a router takes it as a child.
    constexpr uint32_t kRoutingsKind = 42;
    GetNodeFactory().AddProduct(
        std::make_unique<CProductInfo>(CProductId(kRoutingsKind), 161, 4, "Routings", 0.0, 1, 0, 9));
    auto* local = new CXDomain(CProductId(kRouterKind), 0x000205, nullptr);
    Root().SetLocalDomain(local, true);
    auto* routings = new Branch(CXDomain::kRoutingsId, kRoutingsKind);
    // On a refusal the container does not belong to the router, so the test deletes it before FAIL
    // returns.
    if (!local->AddSubNode(routings, 7)) {
        delete routings;
        FAIL() << "the router refused its routing-entry container";
    }

    const std::string good = FileHeader(0x05050702) + RecordBytes(Record(1).data());
    EXPECT_EQ(Load(good), 0u);
    // The stray bytes make the second load fail, and the rebuild is still expected, because the
    // records before them have been delivered.
    EXPECT_EQ(Load(good + "\x01\x02"), 1u);
    // The callbacks read through a pointer to this test's root, so they are taken out before the
    // root is destroyed.
    CSysXRoot::SetDiagnosticsServices(CSysXRoot::DiagnosticsServices{});
    CSysXRoot::SetDesignServices(savedDesign);
    // Two entries for each load: the routing data first, then the warnings. 65533 is the id of the
    // container, and the last number rises from 1 to 2 with the second load.
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"65533 after 1", "warnings of 65533 after 1", "65533 after 2",
                                                 "warnings of 65533 after 2"}));
}

TEST_F(Win32FileMngrTest, BadRecordStopsTheLoadAndKeepsWhatCameBefore)
{
    // 52 bytes are 13 words: the header, eleven address words made with More, and the operation as
    // word 12. The length itself is consistent, so it is the chain that the loader has to refuse.
    SysXMsgBuffer chain = Buffer({Hdr(52, kChain | kOp)});
    for (size_t i = 1; i <= 11; ++i)
        chain[i] = More(1);
    chain[12] = SysXMakeOperation(SysXUIBrowseFile, 0);
    // Six runs of 255 bytes: more than a record holds.
    std::string overflow = Word(Hdr(4 + 18, kCoded | kChain | kOp));
    // Each run takes three bytes, hence 6 * 3 = 18 bytes after the header, and expands to 255,
    // hence 6 * 255 = 1530 bytes, which is past the limit of 1500. The length is given to the
    // string because the last byte is zero and would otherwise end it early.
    for (int i = 0; i < 6; ++i)
        overflow += std::string("\xAA\xFF\x00", 3);

    struct Case {
        const char* name;
        std::string bad;
        bool result;
        const char* logged;
        DesignFileProblem::Kind problem; // what the user is told, at record 1, offset 24
    };
    // Records are counted from 0, so the bad one is record 1, at offset 8 + 16 = 24. In the first
    // row 4 header bytes and 10 others are there, which gives the "14 of 40 bytes" of the log
    // line. The last row is the exception: a length of 0 ends the reading without an error, and
    // the load succeeds.
    const Case cases[] = {
        {"cut off inside a record", Word(Hdr(40, kChain | kOp)) + std::string(10, '\x07'), false,
         "LoadRecords - the file ends inside record 1 at offset 24 (14 of 40 bytes", DesignFileProblem::CutOff},
        {"cut off inside a header", std::string("\x10\x00", 2), false,
         "LoadRecords - the file ends inside the header of record 1 at offset 24", DesignFileProblem::CutOff},
        {"damaged address chain", RecordBytes(chain.data()), false,
         "LoadRecords - record 1 at offset 24 does not parse; loading stops", DesignFileProblem::DoesNotParse},
        {"expands past a record", overflow, false,
         "LoadRecords - record 1 at offset 24 does not expand within 1500 bytes; loading stops",
         DesignFileProblem::DoesNotExpand},
        {"claims more than a record holds", Word(Hdr(SYSX_HDR_LENGTH)) + std::string(SYSX_HDR_LENGTH - 4, '\0'),
         false, "LoadRecords - record 1 at offset 24 claims 2047 bytes, more than a record holds",
         DesignFileProblem::TooLong},
        // A length below a header's ends the file as far as reading goes.
        {"length below a header", Word(Hdr(0)), true, nullptr, DesignFileProblem::None},
    };
    const SysXMsgBuffer first = Record(1);
    const SysXMsgBuffer after = Record(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        Root().arrivals.clear();
        Root().loadFinished = 0;
        // Whatever follows the bad record is not read: the good record behind it never arrives.
        const std::string tail = std::string(c.name).rfind("cut off", 0) == 0 ? "" : RecordBytes(after.data());
        // The cut-off cases get no record behind them, because its bytes would be taken for the
        // missing part and the file would no longer end where the case wants it to.
        EXPECT_EQ(Load(FileHeader(0x05050702) + RecordBytes(first.data()) + c.bad + tail), c.result ? 0u : 1u);
        ASSERT_EQ(Root().arrivals.size(), 1u);
        EXPECT_EQ(Root().arrivals[0].bytes, AsDelivered(first));
        EXPECT_EQ(Root().loadFinished, 1);
        // The row with a length below a header's has no log line to look for.
        if (c.logged != nullptr) {
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        }
        EXPECT_EQ(manager->GetLoadProblem().kind, c.problem);
        if (c.problem != DesignFileProblem::None) {
            EXPECT_EQ(manager->GetLoadProblem().record, 1u);
            EXPECT_EQ(manager->GetLoadProblem().offset, 24u);
        }
    }
}

// A design file holds nodes' records and their variable-length fields'
// records, each for one node; any other message in one is skipped with a log
// line, and what comes before and after it loads.
TEST_F(Win32FileMngrTest, RecordsThatAreNoNodesRecordsAreSkipped)
{
    // A message of router 5 with the operation and four bytes of payload.
    const auto message = [](uint32_t operation) {
        // The length says 16 bytes while the three words make 12, so the remaining four are the
        // payload.
        return Buffer({Hdr(16, kChain | kOp), 5, operation});
    };
    // A node's record of router 5 whose child level is the value.
    const auto child = [](uint32_t value) {
        // Two address words make this record one word longer than the others: 4 header, 8 address,
        // 4 operation and 4 payload bytes are 20. More marks the router's word, so the value after
        // it is read as the next level and not as the operation.
        return Buffer({Hdr(20, kChain | kOp), More(5), value, SysXMakeOperation(SysXUIBrowseFile, 1)});
    };
    // Both texts name record 1 at offset 24, since a 16-byte record comes before the one under
    // test in every case.
    constexpr const char* kNoRecord = "LoadRecords - record 1 at offset 24 is no node's record";
    constexpr const char* kMany = "LoadRecords - record 1 at offset 24 addresses more than one node; skipped";
    const struct {
        const char* name;
        SysXMsgBuffer record;
        const char* skipped; // nullptr: loaded
    } cases[] = {
        // Read as a deletion of the node at its address.
        {"a node's record without fields", Record(0), kNoRecord},
        {"a set-fields message", message(SysXMakeOperation(SysXUIBrowseSet, 1)), kNoRecord},
        {"an action", message(SysXMakeOperation(SysXAction, 0)), kNoRecord},
        {"the record of variable-length field 0", message(SysXMakeOperation(SysXBrowseFileVarLenField, 0)), nullptr},
        // Read as the record of every child, or of every router.
        {"a record of all children", child(SYSX_BROADCAST), kMany},
        {"a record of all routers", Buffer({Hdr(16, kChain | kOp), SYSX_BROADCAST, SysXMakeOperation(SysXUIBrowseFile, 1)}),
         kMany},
        {"a record of one child", child(7), nullptr},
    };
    const SysXMsgBuffer first = Record(1);
    const SysXMsgBuffer after = Record(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        Root().arrivals.clear();
        // The result is 0 in every case: skipping a message is not a failure of the load, unlike a
        // record that cannot be parsed.
        EXPECT_EQ(Load(FileHeader(0x05050702) + RecordBytes(first.data()) + RecordBytes(c.record.data()) +
                       RecordBytes(after.data())),
                  0u);
        // Three records go in, and one that is skipped leaves two. This must hold before the first
        // and the last arrival are looked at.
        ASSERT_EQ(Root().arrivals.size(), c.skipped == nullptr ? 3u : 2u);
        EXPECT_EQ(Root().arrivals.front().bytes, AsDelivered(first));
        EXPECT_EQ(Root().arrivals.back().bytes, AsDelivered(after));
        // Both texts are searched for in each case, so a message skipped for the wrong reason is
        // noticed. The pointers are compared, not the characters, which works because the table
        // uses these same two constants.
        for (const char* skipped : {kNoRecord, kMany})
            EXPECT_EQ(LinesContaining(skipped).size(), skipped == c.skipped ? 1u : 0u) << skipped;
        EXPECT_EQ(manager->GetLoadProblem().kind, DesignFileProblem::None);
    }
}

TEST_F(Win32FileMngrTest, SavedTreeArrivesRecordByRecordWhenLoaded)
{
    StandInTree tree;
    // Both ways of saving must give a file that loads to the same records: one opens and closes
    // the file itself, the other saves into a file the caller has opened.
    for (const bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "SaveNode on an open file" : "Write");
        CWin32FileMngr writer(path, "wb");
        if (openFirst) {
            ASSERT_TRUE(writer.Open());
            // SaveNode writes the header too. Open alone puts nothing into the file, so the
            // version and stamp checked below come from this call.
            EXPECT_TRUE(writer.SaveNode(tree.root));
            EXPECT_TRUE(writer.Close());
        } else {
            EXPECT_TRUE(writer.Write(tree.root, false));
            EXPECT_FALSE(writer.IsOpen());
        }
        const std::string bytes = ReadText(path);
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(bytes.substr(0, 4), Word(0x05050702));
        // The manager keeps the stamp it wrote, so the caller can ask for it without reading the
        // file again.
        EXPECT_EQ(bytes.substr(4, 4), Word(writer.GetTimeStamp()));
        const auto records = RecordsAfterHeader(path);
        // Root, router and device, each parent before its children.
        ASSERT_GE(records.size(), 3u);

        RecordingRoot loaded;
        CWin32FileMngr reader(path);
        EXPECT_EQ(reader.StartThread(&loaded, false), 0u);
        // Stops here when the counts differ, as the loop uses one index for both lists.
        ASSERT_EQ(loaded.arrivals.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(loaded.arrivals[i].bytes, AsDelivered(records[i].words)) << "record " << i;
    }
}

// ---- Saving ------------------------------------------------------------------------------------

// A device that looks at the folder while its records are being written.
class WatchingDevice : public StandInDevice {
public:
    WatchingDevice(std::string target) : StandInDevice(7), m_Target(std::move(target)) {}
    void Save(IRecordWriter* fileManager) override
    {
        // Looks at the target and its folder before a single record of this device is written,
        // when the save is under way but cannot be complete. The records are then written by
        // CXNode::Save, so the saved file is a usable one.
        contentsWhileSaving = ReadText(m_Target);
        namesWhileSaving = FolderNames(std::filesystem::path(m_Target).parent_path().string());
        CXNode::Save(fileManager);
    }
    std::string contentsWhileSaving;
    std::vector<std::string> namesWhileSaving;

private:
    std::string m_Target;
};

TEST_F(Win32FileMngrTest, SaveReplacesTheFileOnlyWhenTheNewOneIsComplete)
{
    WriteText(path, "old design");
    // A mode the test chooses itself, so that finding it on the new file shows it was carried over
    // from the old one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WatchingDevice device(path);
    CWin32FileMngr saver(path);
    // Save tests the extension of an existing target against this list, and an empty list knows no
    // extension, so without this line the file would not be written.
    saver.GetFileDialogSettings().extensions = {"tessary"};
    EXPECT_EQ(saver.Save(&device), 0u);

    // While the records were written the old file was whole, and the new one
    // grew beside it in the same folder.
    EXPECT_EQ(device.contentsWhileSaving, "old design");
    // Two names: the design and the new file beside it. The new one's name begins with a dot and
    // so sorts first, which leaves the design at index 1.
    ASSERT_EQ(device.namesWhileSaving.size(), 2u);
    EXPECT_EQ(device.namesWhileSaving[1], "design.tessary");
    // Afterwards only the new file is there, with the old one's permissions.
    EXPECT_EQ(FolderNames(folder.path), std::vector<std::string>{"design.tessary"});
    const std::string saved = ReadText(path);
    EXPECT_EQ(saved.substr(0, 4), Word(0x05050702));
    EXPECT_FALSE(RecordsAfterHeader(path).empty());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mode also holds the file type, so it is masked down to the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A file that does not exist yet is written as well.
    const std::string fresh = folder / "fresh.tessary";
    // No extensions are set on this manager, and the save still writes: the unknown-extension
    // question concerns a target that already exists.
    CWin32FileMngr creator(fresh);
    EXPECT_EQ(creator.Save(&device), 0u);
    EXPECT_EQ(RecordsAfterHeader(fresh).size(), RecordsAfterHeader(path).size());
    EXPECT_EQ(FolderNames(folder.path), (std::vector<std::string>{"design.tessary", "fresh.tessary"}));
}

TEST_F(Win32FileMngrTest, SaveThroughALinkReplacesTheFileItNames)
{
    const std::string real = folder / "real.tessary";
    WriteText(real, "old design");
    // The design's path is the link and the real file lies beside it, so the test can look at each
    // of them separately.
    std::filesystem::create_symlink(real, path);
    StandInTree tree;
    EXPECT_TRUE(CWin32FileMngr(path).Write(tree.root, false));
    // Renaming the new file onto the path itself would have put an ordinary file in the place of
    // the link and left the real design old. The link has to be followed before the rename.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadText(real).substr(0, 4), Word(0x05050702));
    EXPECT_EQ(FolderNames(folder.path), (std::vector<std::string>{"design.tessary", "real.tessary"}));
}

TEST_F(Win32FileMngrTest, FailedSaveReportsFailureAndLeavesTheOldFile)
{
    struct Case {
        const char* name;
        std::function<uint32_t(CWin32FileMngr&, CXNode*)> save;
        const char* logged;
    };
    const Case cases[] = {
        {"writing fails (file size limit)",
         [](CWin32FileMngr& saver, CXNode* node) {
             // Nothing else of the test writes to a file while the limit holds.
             const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
             rlimit old {};
             getrlimit(RLIMIT_FSIZE, &old);
             rlimit tight = old;
             // The first 8 bytes are the header, so a limit of 16 is reached among the records.
             // The signal is ignored because its default action would end the process; ignored, it
             // lets the write fail with an error. Just the soft limit is lowered, so it can be
             // raised again without special rights.
             tight.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &tight);
             const uint32_t result = saver.Save(node);
             // Put back before anything else of the test writes a file. The signal handler follows
             // after the limit, so there is no moment when the limit holds with the default action
             // in place.
             setrlimit(RLIMIT_FSIZE, &old);
             signal(SIGXFSZ, oldHandler);
             return result;
         },
         "' not saved: "},
        {"renaming fails (a folder in the way)",
         [](CWin32FileMngr& saver, CXNode* node) {
             const std::string target = saver.GetFullPath();
             std::filesystem::remove(target);
             // A file cannot be renamed onto a folder, so all records are written and the very
             // last step fails. The file inside keeps the old text, which shows afterwards that
             // the folder was left alone.
             std::filesystem::create_directory(target);
             WriteText(target + "/inside", "old design");
             return saver.Save(node);
         },
         "' not saved: renaming failed"},
        {"Write without a node",
         [](CWin32FileMngr& saver, CXNode*) { return saver.Write(nullptr, false) ? 0u : 1u; }, nullptr},
    };
    StandInTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        // The case before may have left a folder under this name, and the old design could not be
        // written over it as a file.
        std::filesystem::remove_all(path);
        WriteText(path, "old design");
        CWin32FileMngr saver(path);
        saver.GetFileDialogSettings().extensions = {"tessary"};
        EXPECT_NE(c.save(saver, tree.root), 0u);
        EXPECT_FALSE(saver.IsOpen());
        const bool isFolder = std::filesystem::is_directory(path);
        // After the renaming case the old text lies inside the folder, in the others at the path
        // itself.
        EXPECT_EQ(ReadText(isFolder ? path + "/inside" : path), "old design");
        // The design's name alone: the unfinished new file was removed again by the failed save.
        EXPECT_EQ(FolderNames(folder.path), std::vector<std::string>{"design.tessary"});
        if (c.logged != nullptr) {
            EXPECT_EQ(LinesContaining("Write - '" + path + c.logged).size(), 1u);
        }
    }
}

TEST_F(Win32FileMngrTest, ReadOnlyTargetIsRefused)
{
    WriteText(path, "old design");
    // Renaming a file over another asks for write permission on the folder, not on the file
    // replaced. The mode alone would therefore not stop a save by replacement, and the manager has
    // to look at it before it starts.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    StandInTree tree;
    CWin32FileMngr saver(path);
    saver.GetFileDialogSettings().extensions = {"tessary"};
    const size_t asserts = AssertsIn("Win32FileMngr.cpp");
    EXPECT_EQ(saver.Save(tree.root), 1u);
    EXPECT_EQ(LinesContaining("The file '" + path + "' that has been selected for saving is read only.").size(), 1u);
    // The refusal itself and the fallback that writes nothing.
    EXPECT_EQ(AssertsIn("Win32FileMngr.cpp"), asserts + 2);
    // Replacing the file would go round its protection: Write refuses it too.
    EXPECT_FALSE(saver.Write(tree.root, false));
    EXPECT_EQ(ReadText(path), "old design");
    // The refusal comes without any new file left beside the old one.
    EXPECT_EQ(FolderNames(folder.path), std::vector<std::string>{"design.tessary"});
}

TEST_F(Win32FileMngrTest, SaveWithoutPathOrFolderFallsBackAndWritesNothing)
{
    StandInTree tree;
    // Without a path, or with a folder that does not exist, the result is 1. A missing node with a
    // usable path gives 0 and also writes nothing, so a 0 from Save does not by itself mean that a
    // file was written.
    EXPECT_EQ(CWin32FileMngr().Save(tree.root), 1u);
    EXPECT_EQ(CWin32FileMngr(folder / "no-such-folder/design.tessary").Save(tree.root), 1u);
    EXPECT_EQ(CWin32FileMngr(path).Save(nullptr), 0u);
    EXPECT_TRUE(FolderNames(folder.path).empty());
}

TEST_F(Win32FileMngrTest, UnknownExtensionOfAnExistingFileIsToldAndNotWritten)
{
    RecordingDialogs dialogs;
    SetUserDialogs(&dialogs);
    const std::string other = folder / "design.txt";
    WriteText(other, "old text");
    StandInTree tree;
    CWin32FileMngr saver(other);
    saver.GetFileDialogSettings().extensions = {"tessary", "tessaryCDB"};
    // Either answer leads to the same end: the result is 0 and the file keeps its text. OK does
    // not mean that the save goes ahead.
    for (const DialogAnswer answer : {DA_OK, DA_Cancel}) {
        dialogs.answer = answer;
        EXPECT_EQ(saver.Save(tree.root), 0u);
    }
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(CWin32FileMngr::kUnknownExtensionTextId));
    // Without this check the comparison above would also hold if the text were missing on both
    // sides.
    EXPECT_FALSE(dialogs.asked[0].text.empty());
    EXPECT_EQ(dialogs.asked[0].caption, "");
    EXPECT_EQ(dialogs.asked[0].buttons, DB_OKCancel);
    EXPECT_EQ(ReadText(other), "old text");
}

TEST_F(Win32FileMngrTest, KeepOpenWriteLeavesTheSavedFileOpenAtItsEnd)
{
    StandInTree tree;
    CWin32FileMngr saver(path);
    EXPECT_TRUE(saver.Write(tree.root, true));
    EXPECT_TRUE(saver.IsOpen());
    // Read while the manager still has the file open, so the saved records must already have
    // reached the file and not wait in a buffer. The comparison at the end relies on this.
    const std::string saved = ReadText(path);
    EXPECT_GT(saved.size(), 8u);
    // Further records go to the end of the saved file.
    const SysXMsgBuffer extra = Record(9);
    // Shows that the open stream belongs to the file now at the path and stands at its end;
    // otherwise the record would be lost or would overwrite the header.
    EXPECT_TRUE(saver.WriteRecord(extra.data()));
    EXPECT_TRUE(saver.Close());
    EXPECT_EQ(ReadText(path), saved + RecordBytes(extra.data()));
}

TEST_F(Win32FileMngrTest, WriteRecordRefusesWhatIsNoRecord)
{
    CWin32FileMngr writer(path, "wb");
    const SysXMsgBuffer record = Record(1);
    // Four refusals follow, and each adds one assertion: no open stream, a null pointer, a length
    // of 0, and a length of 2047, which is more than a record holds.
    const size_t asserts = AssertsIn("Win32FileMngr.cpp");
    EXPECT_FALSE(writer.WriteRecord(record.data())); // no stream
    ASSERT_TRUE(writer.Open());
    EXPECT_FALSE(writer.WriteRecord(nullptr));
    const SysXMsgBuffer empty{};
    EXPECT_FALSE(writer.WriteRecord(empty.data()));
    const SysXMsgBuffer tooLong = Buffer({Hdr(SYSX_HDR_LENGTH)});
    EXPECT_FALSE(writer.WriteRecord(tooLong.data()));
    EXPECT_EQ(AssertsIn("Win32FileMngr.cpp"), asserts + 4);
    EXPECT_TRUE(writer.WriteRecord(record.data()));
    EXPECT_TRUE(writer.Close());
    // The refused calls left no bytes behind, and there is no header either, since neither Open
    // nor WriteRecord writes one.
    EXPECT_EQ(ReadText(path), RecordBytes(record.data()));
}

// ---- Names ---------------------------------------------------------------------------------------

TEST(Win32FileMngrNames, HasKnownExtension)
{
    struct Case {
        std::vector<std::string> list;
        const char* path;
        bool known;
    };
    // The comparison minds upper and lower case and looks at the part after the last dot, so
    // hall.tessary.bak is not known. The star takes any extension but still asks for one, and an
    // empty list accepts nothing.
    const Case cases[] = {
        {{"tessary"}, "/designs/hall.tessary", true},
        {{"tessary"}, "/designs/hall.TESSARY", false},
        {{"tessary"}, "/designs/hall", false},
        {{"tessary"}, "/designs/hall.tessary.bak", false},
        {{"tessary", "tessaryCDB"}, "/designs/hall.tessaryCDB", true},
        {{"*"}, "/designs/hall.any", true},
        {{"*"}, "/designs/hall", false},
        {{}, "/designs/hall.tessary", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWin32FileMngr::HasKnownExtension(c.list, c.path), c.known) << c.path;
}

TEST_F(Win32FileMngrTest, BackupCopyIsNamedAfterTheSourcesModificationTime)
{
    const std::string source = folder / "hall.tessaryCDB";
    WriteText(source, "cache v1");
    std::tm local {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2 January 2020, 10:11:12. With
    // tm_isdst at -1 mktime finds out itself whether summer time applies. Local time is used
    // because the copy's name is expected in local time.
    local.tm_year = 2020 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 10;
    local.tm_min = 11;
    local.tm_sec = 12;
    local.tm_isdst = -1;
    const utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(utime(source.c_str(), &times), 0);

    EXPECT_TRUE(CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder.path, "hall", "tessaryCDB"));
    const std::string copy = folder / "Backups/hall - 2020.01.02 10.11.12.tessaryCDB";
    EXPECT_EQ(ReadText(copy), "cache v1");
    // Despite the method's name the source stays where it is, and the backup is a copy.
    EXPECT_EQ(ReadText(source), "cache v1");
    // A later copy of the same time replaces the earlier one.
    WriteText(source, "cache v2");
    // Writing the file gave it the current time. Without setting the old time again the second
    // copy would get another name, and nothing would be replaced.
    ASSERT_EQ(utime(source.c_str(), &times), 0);
    EXPECT_TRUE(CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder.path, "hall", "tessaryCDB"));
    EXPECT_EQ(ReadText(copy), "cache v2");
    EXPECT_EQ(FolderNames(folder / "Backups").size(), 1u);

    // Without a source nothing happens.
    EXPECT_FALSE(CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder.path, "other", "tessaryCDB"));
    EXPECT_EQ(FolderNames(folder / "Backups").size(), 1u);
}

TEST_F(Win32FileMngrTest, BackupFolderThatCannotBeMadeIsLogged)
{
    FeatureLevel detail(DF_FILES, DL_DETAIL);
    WriteText(folder / "hall.tessary", "design");
    WriteText(folder / "Backups", "a file where the folder should be");
    // A folder that cannot be made is reported in three ways: the false result, one log line and
    // one assertion.
    const size_t asserts = AssertsIn("Win32FileMngr.cpp");
    EXPECT_FALSE(CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder.path, "hall", "tessary"));
    EXPECT_EQ(LinesContaining("MoveCurrentCDBFileToTheBackupFolder - could not create the backup directory, " +
                              folder / "Backups" + ", gle: ")
                  .size(),
              1u);
    EXPECT_EQ(AssertsIn("Win32FileMngr.cpp"), asserts + 1);
}

TEST(Win32FileMngrConstruction, StartsWithTheProgramVersionAndEmptySettings)
{
    CWin32FileMngr manager;
    // The same version that the saves above put into the first word of a file, so a design just
    // saved passes the version gate of this program.
    EXPECT_EQ(manager.GetProgramVersion().Get(), 0x05050702u);
    EXPECT_EQ(manager.GetDialogKind(), 0u);
    EXPECT_EQ(manager.GetDefaultName(), GetLang().GetText(CWin32FileMngr::kDefaultNameTextId));
    // Whoever saves over an existing file has to fill this list first, as the saving tests do.
    EXPECT_TRUE(manager.GetFileDialogSettings().extensions.empty());
    EXPECT_FALSE(manager.IsCrcCheckOnSave());
}

} // namespace
