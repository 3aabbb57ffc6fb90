// The router file tree's decisions without a window: item data, the router
// walk, the router folder, the download modes, and the flashable files made
// from downloaded regions (the boot header byte by byte, the join of the data
// halves, the five files of the set, nothing half-written on a failure).
#include "ui/trees/RouterFileTreeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

using Rules = RouterFileTreeRules;
namespace fs = std::filesystem;

TEST(RouterFileTreeRulesTest, OnlyRegionItemsGiveARegionRow)
{
    const struct {
        uint32_t data;
        std::optional<size_t> row;
    } cases[] = {
        {0x80000000, 0}, {0x80000003, 3}, {0x80000005, 5}, {0x80000006, std::nullopt},
        {0xFFFFFFFF, std::nullopt}, {0x00000003, std::nullopt}, {Rules::kHeadingData, std::nullopt},
        {Rules::kFirstRouterData, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::RegionRow(c.data), c.row) << std::hex << c.data;
    for (size_t row = 0; row < 6; ++row)
        EXPECT_EQ(Rules::RegionRow(Rules::RegionItemData(row)), row);
}

TEST(RouterFileTreeRulesTest, TheRouterIsTheFirstItemUpTheChainWithDataOfSixOrMore)
{
    const struct {
        const char* label;
        std::vector<uint32_t> chain; // the item first, then its parents
        std::optional<size_t> router;
    } cases[] = {
        {"region under its router", {0x80000003, 7}, 1},
        {"the router itself", {6}, 0},
        {"a file in a folder", {Rules::kFileData, Rules::kFolderData, 9}, 2},
        {"the heading", {Rules::kHeadingData, 6}, 1},
        {"a region with bit 31 cleared stays below six", {0x80000005, 0x80000004, 12}, 2},
        {"no router above", {Rules::kFileData, Rules::kFolderData}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::RouterIndex(c.chain), c.router) << c.label;
}

TEST(RouterFileTreeRulesTest, OnlyAPlainNameMayBeTheWorkgroupsFolder)
{
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Plant room", true}, {"Zeta-2", true}, {"", false}, {".", false}, {"..", false},
        {"../etc", false},    {"a/b", false},   {"a\\b", false}, {"line\nfeed", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::IsSafePathComponent(c.name), c.safe) << c.name;
    EXPECT_EQ(Rules::RouterFolder("/repo/Plant room", "10.1.0.2"), "/repo/Plant room/File System/10.1.0.2");
}

TEST(RouterFileTreeRulesTest, TheKeysHeldChooseWhatTheDownloadDoes)
{
    using Mode = Rules::DownloadMode;
    EXPECT_EQ(Rules::ModeFor(false, false), Mode::Selected);
    EXPECT_EQ(Rules::ModeFor(true, false), Mode::AllRegions);
    EXPECT_EQ(Rules::ModeFor(false, true), Mode::Flashable);
    EXPECT_EQ(Rules::ModeFor(true, true), Mode::AllRegions);

    const std::vector<Rules::Transfer> all = Rules::AllRegionTransfers();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].remote, "memory.bin 50000000,00010000");
    EXPECT_EQ(all[0].local, "bootloader.bin");
    EXPECT_EQ(all[3].remote, "memory.bin 50570000,00270000");
    EXPECT_EQ(all[3].local, "data_b.bin");
    EXPECT_EQ(all[5].local, "factory.bin");
}

TEST(RouterFileTreeRulesTest, TheBootHeaderHoldsItsFieldsLittleEndian)
{
    const std::string header = Rules::BootHeader(0x00270001);
    const std::string expected("\x24\x00\x00\x00"
                               "\x24\x00\x00\x00"
                               "bootHdr\x00\x00"
                               "\x00\x00\x00\x00"
                               "\x01\x00\x00\x00"
                               "\x00\x40\x00\x00"
                               "\x01\x00\x27\x00",
                               33);
    ASSERT_EQ(header.size(), Rules::kBootHeaderSize);
    EXPECT_EQ(header, expected);
    EXPECT_EQ(Rules::BootHeader(0).substr(29), std::string(4, '\0'));
    EXPECT_EQ(Rules::BootHeader(0xFFFFFFFF).substr(29), std::string(4, '\xFF'));
}

class RouterFileTreeFilesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder.path + "/" + name; }
    TempFolder folder{"tessary-router-files"};
};

TEST_F(RouterFileTreeFilesTest, TheFlashableSetMakesFiveFilesWithTheJoinedDataHalves)
{
    const std::string halfA(3000, 'a');
    const std::string halfB = std::string(17, 'b') + std::string("\0\r\n", 3);
    const std::vector<std::pair<std::string, std::string>> regions = {
        {"bootloader.bin", "boot"}, {"files.bin", std::string(1, '\0')}, {"data_a.bin", halfA},
        {"data_b.bin", halfB},      {"bsp.bin", "bsp bytes"},            {"factory.bin", ""},
    };
    for (const auto& [name, bytes] : regions)
        WriteText(Path(name), bytes);

    for (const Rules::FlashableStep& step : Rules::FlashableSteps()) {
        std::string error;
        EXPECT_TRUE(step.join ? Rules::JoinDataHalves(folder.path, error)
                              : Rules::MakeFlashableCopy(folder.path, step.file, error))
            << error;
    }
    // The halves of different sizes are joined whole, in order.
    EXPECT_EQ(ReadText(Path("data.bin")), halfA + halfB);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(Path(Rules::kFlashableFolder)))
        made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"bootloader.bin", "bsp.bin", "data.bin", "factory.bin", "files.bin"}));
    for (const std::string& name : made) {
        const std::string source = ReadText(Path(name));
        EXPECT_EQ(ReadText(Path(std::string(Rules::kFlashableFolder) + "/" + name)),
                  Rules::BootHeader(static_cast<uint32_t>(source.size())) + source)
            << name;
    }
}

TEST_F(RouterFileTreeFilesTest, AMissingSourceFailsAndLeavesWhatWasThere)
{
    // A join without its second half keeps the earlier data.bin.
    WriteText(Path("data_a.bin"), "first half");
    WriteText(Path("data.bin"), "earlier join");
    std::string error;
    EXPECT_FALSE(Rules::JoinDataHalves(folder.path, error));
    EXPECT_NE(error.find("data_b.bin"), std::string::npos) << error;
    EXPECT_EQ(ReadText(Path("data.bin")), "earlier join");

    error.clear();
    EXPECT_FALSE(Rules::MakeFlashableCopy(folder.path, "bsp.bin", error));
    EXPECT_NE(error.find("bsp.bin"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Path("Flashable/bsp.bin")));
    for (const auto& entry : fs::recursive_directory_iterator(folder.path))
        EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".bin") << entry.path();
}

TEST_F(RouterFileTreeFilesTest, AFileTooLargeToReadWholeIsRefused)
{
    {
        std::ofstream out(Path("files.bin"), std::ios::binary);
        out.seekp(static_cast<std::streamoff>(Rules::kMaxFileBytes));
        out.put('x');
    }
    std::string error;
    EXPECT_FALSE(Rules::MakeFlashableCopy(folder.path, "files.bin", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Path("Flashable/files.bin")));
}

} // namespace
