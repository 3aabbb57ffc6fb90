#include "model/NodeImageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/LogCapture.h"

namespace {

const std::string kNotSupplied = "Image Not Supplied\\Image Not Supplied {0}.png";

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::map<std::string, std::vector<size_t>> RowsByText()
{
    std::map<std::string, std::vector<size_t>> rows;
    for (size_t row = 0; row < kNodeImageFileCount; ++row)
        rows[kNodeImageFiles[row]].push_back(row);
    return rows;
}

} // namespace

TEST(NodeImageFiles, EveryRowIsAFolderAStemAndTheSizePlaceholder)
{
    for (size_t row = 0; row < kNodeImageFileCount; ++row) {
        const std::string text = kNodeImageFiles[row];
        const size_t slash = text.find('\\');
        ASSERT_NE(slash, std::string::npos) << row;
        EXPECT_GT(slash, 0u) << row;
        EXPECT_EQ(Occurrences(text, "\\"), 1u) << row;
        EXPECT_EQ(Occurrences(text, "{0}"), 1u) << row;
        ASSERT_GE(text.size(), slash + 1 + 9) << row;
        EXPECT_EQ(text.substr(text.size() - 8), " {0}.png") << row;
        EXPECT_GT(text.size() - 8, slash + 1) << "a stem before the placeholder, row " << row;
        for (unsigned char c : text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << row;
    }
}

TEST(NodeImageFiles, SharedTextsKeepEveryOneOfTheirRows)
{
    const auto rows = RowsByText();
    EXPECT_EQ(rows.at(kNotSupplied), (std::vector<size_t>{54, 55, 56, 59, 61, 63, 64, 65, 67, 68, 101, 103, 104,
                                                          105, 117, 126, 127, 170}));
    EXPECT_EQ(rows.at("DALI\\DALI {0}.png"), (std::vector<size_t>{58, 62}));
    EXPECT_EQ(rows.at("Key\\Key {0}.png"), (std::vector<size_t>{114, 115}));
    // The scene panels repeat their first pair of finishes two rows on.
    for (size_t first : {148u, 149u, 152u, 153u, 156u, 157u, 160u, 161u, 164u})
        EXPECT_EQ(rows.at(kNodeImageFiles[first]), (std::vector<size_t>{first, first + 2})) << first;
    // Every other text has a row of its own.
    EXPECT_EQ(rows.size(), kNodeImageFileCount - (18 - 1) - 1 - 1 - 9);
}

TEST(NodeImageFiles, RowsKeptInAnotherRowsFolder)
{
    auto folder = [](size_t row) {
        const std::string text = kNodeImageFiles[row];
        return text.substr(0, text.find('\\'));
    };
    auto stem = [](size_t row) {
        const std::string text = kNodeImageFiles[row];
        return text.substr(text.find('\\') + 1);
    };
    // One stem in three folders.
    EXPECT_EQ(stem(131), stem(132));
    EXPECT_EQ(stem(132), stem(133));
    EXPECT_EQ((std::set<std::string>{folder(131), folder(132), folder(133)}).size(), 3u);
    // The gateway's keys and the further infrared receivers.
    EXPECT_EQ(folder(129), folder(98));
    EXPECT_EQ(folder(130), folder(98));
    for (size_t row : {167u, 168u, 169u})
        EXPECT_EQ(folder(row), folder(78)) << row;
}

TEST(NodeImageFiles, FileNameReplacesThePlaceholderBySize)
{
    struct Case {
        size_t row;
        unsigned size;
        std::string name;
    };
    const Case cases[] = {
        {0, 32, "System\\System 32.png"},
        {140, 256, "DMX Channel\\DMX Channel 256.png"},
        {69, 16, "Emergency\\emergency 16.png"},
        {170, 128, "Image Not Supplied\\Image Not Supplied 128.png"},
        {12, 64, "Routings\\Light Over Time 64.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeImageFileName(c.row, c.size), c.name) << c.row;
    EXPECT_EQ(std::vector<unsigned>(std::begin(kNodeImageSizes), std::end(kNodeImageSizes)),
              (std::vector<unsigned>{16, 32, 64, 128, 256}));
}

TEST(NodeImageFiles, PathsLieInTheImageFolderWithThisPlatformsSeparators)
{
    EXPECT_EQ(NodeImageFilePath("/opt/app/resources/Images", 140, 16),
              "/opt/app/resources/Images/DMX Channel/DMX Channel 16.png");
    const std::string folder = NodeImageFolder();
    ASSERT_FALSE(folder.empty()) << "the tests run beside a resource folder";
    EXPECT_EQ(std::filesystem::path(folder).filename(), "Images");
}

TEST(NodeImageFiles, RowsPastTheTableAreReportedAndNameNoFile)
{
    CaptureLog();
    EXPECT_EQ(NodeImageFileName(171, 16), "");
    EXPECT_EQ(NodeImageFilePath("/images", 500, 16), "");
    EXPECT_EQ(ChooseNodeImageFile("/images", 171, 16, [](const std::string&) { return true; }), "");
    EXPECT_EQ(LinesContaining("Assert in file NodeImageFiles").size(), 3u);
}

TEST(NodeImageFiles, MissingFilesAreReplacedByTheDefaultAtTheSameSize)
{
    CaptureLog();
    const std::string folder = "/images";
    // Only the default picture exists, at every size.
    std::set<std::string> present;
    for (unsigned size : kNodeImageSizes)
        present.insert(NodeImageFilePath(folder, kDefaultNodeImageRow, size));
    auto canRead = [&present](const std::string& path) { return present.count(path) != 0; };

    for (unsigned size : kNodeImageSizes) {
        const std::string fallback = NodeImageFilePath(folder, kDefaultNodeImageRow, size);
        for (size_t row = 0; row < kNodeImageFileCount; ++row)
            EXPECT_EQ(ChooseNodeImageFile(folder, row, size, canRead), fallback) << row << " " << size;
    }
    // Rows that name the default file find it; every other row is logged once per size.
    const std::string missing = NodeImageFilePath(folder, 0, 64);
    EXPECT_EQ(LinesContaining(missing + " not found, replacing with default image").size(), 1u);
    EXPECT_EQ(LinesContaining("not found, replacing with default image").size(), 5 * (kNodeImageFileCount - 18));
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(NodeImageFiles, ARowWithItsOwnFileKeepsIt)
{
    CaptureLog();
    const std::string folder = "/images";
    const std::set<std::string> present = {NodeImageFilePath(folder, 58, 32),
                                           NodeImageFilePath(folder, kDefaultNodeImageRow, 32)};
    auto canRead = [&present](const std::string& path) { return present.count(path) != 0; };
    // Rows 58 and 62 name one file: both show it.
    EXPECT_EQ(ChooseNodeImageFile(folder, 58, 32, canRead), folder + "/DALI/DALI 32.png");
    EXPECT_EQ(ChooseNodeImageFile(folder, 62, 32, canRead), folder + "/DALI/DALI 32.png");
    EXPECT_TRUE(LinesContaining("not found").empty());
    EXPECT_EQ(ChooseNodeImageFile(folder, 58, 64, canRead), "") << "no picture of either at 64 pixels";
    EXPECT_EQ(LinesContaining("Assert in file NodeImageFiles").size(), 1u);
}

TEST(NodeImageFiles, ReadsTheFilesOfAnImageFolder)
{
    CaptureLog();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("node_images_" + std::to_string(::getpid()));
    for (size_t row : {size_t{0}, kDefaultNodeImageRow}) {
        const std::filesystem::path file = NodeImageFilePath(folder.string(), row, 16);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "png";
    }
    EXPECT_EQ(ChooseNodeImageFile(folder.string(), 0, 16), (folder / "System" / "System 16.png").string());
    EXPECT_EQ(ChooseNodeImageFile(folder.string(), 1, 16),
              (folder / "Image Not Supplied" / "Image Not Supplied 16.png").string());
    EXPECT_EQ(LinesContaining("Cluster 16.png not found, replacing with default image").size(), 1u);
    std::filesystem::remove_all(folder);
}
