#include "foundation/Lang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "model/PerFileStrings.h"
#include "platform/ProgramFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

const std::string kBom = "\xEF\xBB\xBF";

} // namespace

TEST(CLang, StartsInEnglishWithTheTextsOfTheEnglishFile)
{
    CaptureLog();
    CLang& lang = GetLang();
    EXPECT_EQ(lang.GetCurrentLanguageName(), "English");
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "EN");
    EXPECT_EQ(lang.GetTitle(), "English");
    EXPECT_EQ(CLang::GetLanguageFolder(), platform::GetResourceFolder() + "/lang");
    EXPECT_FALSE(lang.GetTextA(1105).empty());
    EXPECT_FALSE(lang.GetTextA(8).empty());
    EXPECT_TRUE(lang.GetTextA(1).empty());
    EXPECT_TRUE(lang.GetTextA(3303).empty());
    EXPECT_TRUE(LinesContaining("Assert in file").empty()) << "the last id is valid";
    EXPECT_TRUE(LinesContaining("File Error").empty());
}

TEST(CLang, AnIdBeyondTheTableReportsAnAssertionAndGivesTheSharedEmptyText)
{
    CLang& lang = GetLang();
    CaptureLog();
    for (const uint32_t id : {3304u, 3305u, 0xFFFFFFFFu}) {
        const std::string& text = lang.GetTextA(id);
        EXPECT_TRUE(text.empty()) << id;
        EXPECT_EQ(&text, &kEmptyString) << id << ": valid for the whole run";
    }
    EXPECT_EQ(LinesContaining("Assert in file Lang line").size(), 3u);
}

TEST(CLang, AMissingEnglishFileIsReportedAndLeavesEveryTextEmpty)
{
    TempFolder resources; // holds no language folder
    ASSERT_EQ(::setenv("TESSARY_RESOURCES", resources.Path().c_str(), 1), 0);
    CaptureLog();
    CLang& lang = GetLang();
    const std::string path = (resources.Path() / "lang" / "en.LNG").string();
    EXPECT_EQ(LinesContaining("File Error - failed to open file " + path + ", gle: 2").size(), 1u);
    for (uint32_t id = 0; id < CLang::kTextCount; ++id)
        ASSERT_TRUE(lang.GetTextA(id).empty()) << id;
    EXPECT_EQ(lang.GetCurrentLanguageName(), "English");
}

TEST(CLang, ReadsEveryKindOfLineEndAndLeavesEmptyLinesAlone)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "en.LNG";
    // Title, then ids 0 to 4 with CR LF, LF and CR line ends; id 2 empty; no final line end.
    WriteFile(file, kBom + "Title line\r\nzero\nfirst\r\rthird\r\nfourth");
    CLang lang;
    ASSERT_TRUE(lang.ReadLanguageFile(file.string()));
    EXPECT_EQ(lang.GetTitle(), "Title line");
    EXPECT_EQ(lang.GetTextA(0), "zero");
    EXPECT_EQ(lang.GetTextA(1), "first");
    EXPECT_EQ(lang.GetTextA(3), "third");
    EXPECT_EQ(lang.GetTextA(4), "fourth");

    // A second file changes only the ids of its non-empty lines.
    WriteFile(file, kBom + "Second\r\n\r\nnew first\r\nnew second\r\n");
    ASSERT_TRUE(lang.ReadLanguageFile(file.string()));
    EXPECT_EQ(lang.GetTitle(), "Second");
    EXPECT_EQ(lang.GetTextA(0), "zero");
    EXPECT_EQ(lang.GetTextA(1), "new first");
    EXPECT_EQ(lang.GetTextA(2), "new second");
    EXPECT_EQ(lang.GetTextA(3), "third");
}

TEST(CLang, ReadsAtMostTheTableAndKeepsUtf8AsItIs)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "en.LNG";
    std::string bytes = kBom + "Title\n";
    for (uint32_t id = 0; id < CLang::kTextCount + 5; ++id)
        bytes += "text " + std::to_string(id) + "\n";
    bytes.replace(bytes.find("text 7\n"), 7, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 7\n");
    WriteFile(file, bytes);
    CLang lang;
    CaptureLog();
    ASSERT_TRUE(lang.ReadLanguageFile(file.string()));
    EXPECT_EQ(lang.GetTextA(0), "text 0");
    EXPECT_EQ(lang.GetTextA(7), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 7");
    EXPECT_EQ(lang.GetTextA(3303), "text 3303");
    EXPECT_TRUE(lang.GetTextA(3304).empty());
    EXPECT_EQ(LinesContaining("Assert in file").size(), 1u) << "only the out-of-range id";
}

TEST(CLang, AFileThatCannotBeOpenedLeavesTheTableUnchanged)
{
    TempFolder folder;
    CLang& lang = GetLang();
    const std::string before = lang.GetTextA(1105);
    CaptureLog();
    const std::string path = (folder.Path() / "de.LNG").string();
    EXPECT_FALSE(lang.ReadLanguageFile(path));
    EXPECT_EQ(lang.GetTextA(1105), before);
    EXPECT_EQ(LinesContaining("File Error - failed to open file " + path).size(), 1u);
}
