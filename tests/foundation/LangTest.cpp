/*
 * Writes small language files into temporary folders, has the language table read them, and checks
 * the texts, title, current language and log lines that follow. Some tests use the shared table
 * from GetLang(), which reads the English file when it is first built; they need a table not built
 * yet, and the resource variable or profile entry must be set before that call. Others make a
 * CLang of their own and often hand it a file path directly. The environment, user profile, user
 * level and log capture are shared by the whole process, so the order of steps within a test
 * matters.
 */
#include "foundation/Lang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "foundation/tables/PerFileStrings.h"
#include "platform/ProgramFolder.h"
#include "settings/UserProfile.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// A language file: the byte-order mark, the title, then one text a line (CR LF).
std::string LanguageFile(const std::string& title, const std::vector<std::string>& texts)
{
    // The title takes the first line, so texts[i] lands on id i, which is line i + 2 of the file.
    std::string bytes = kBom + title + "\r\n";
    for (const std::string& text : texts)
        bytes += text + "\r\n";
    return bytes;
}

// A resource folder of the test's own, with the language files given; the
// variable points the program there before the table is first built.
struct LanguageResources {
    LanguageResources()
    {
        // Has to happen before the first GetLang(); once the table is built, its English texts
        // have already been read. The member folder exists by now, since members are constructed
        // before this body runs.
        setenv("TESSARY_RESOURCES", resources.path.c_str(), 1);
        std::filesystem::create_directories(Folder());
    }
    std::string Folder() const { return resources / "lang"; }
    void Write(const std::string& name, const std::string& bytes) const { WriteText(Folder() + "/" + name, bytes); }

    TempFolder resources;
};

// English and German texts for ids 0 to 9, the ids the format check is about.
const std::vector<std::string> kEnglish = {"English",      "en",   "Value %u of %s", "100%% done at %d", "plain",
                                           "%s",           "Total [n]", "",          "%.1f",             "%d"};

} // namespace

TEST(CLang, StartsInEnglishWithTheTextsOfTheEnglishFile)
{
    // The capture starts before GetLang() so that messages from building the table are caught as
    // well; the last three checks rely on that.
    CaptureLog();
    CLang& lang = GetLang();
    EXPECT_EQ(lang.GetCurrentLanguageName(), "English");
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "en");
    EXPECT_EQ(lang.GetTitle(), "English");
    EXPECT_EQ(CLang::GetLanguageFolder(), platform::GetResourceFolder() + "/lang");
    EXPECT_EQ(lang.GetTextA(0), "English") << "the language's name";
    EXPECT_EQ(lang.GetTextA(1), "en") << "the language's code";
    EXPECT_FALSE(lang.GetTextA(1105).empty());
    EXPECT_FALSE(lang.GetTextA(3303).empty()) << "the file reaches the last id";
    // The call takes no id: it fills the string it is given. The first check looks at the returned
    // text, the second at the string passed in.
    std::string crlf;
    EXPECT_EQ(lang.GetTextWithCrLf(crlf).find('\\'), std::string::npos);
    EXPECT_NE(crlf.find("\r\n"), std::string::npos);
    EXPECT_TRUE(LinesContaining("Assert in file").empty()) << "the last id is valid";
    EXPECT_TRUE(LinesContaining("File Error").empty());
    EXPECT_TRUE(LinesContaining("could not be parsed").empty());
}

TEST(CLang, AnIdBeyondTheTableReportsAnAssertionAndGivesTheSharedEmptyText)
{
    CLang& lang = GetLang();
    // Started after the table is built, so only the lookups below can add lines.
    CaptureLog();
    // The first id past the end, the one after it, and the largest 32-bit value, which would catch
    // a bounds check that overflows.
    for (const uint32_t id : {CLang::kTextCount, CLang::kTextCount + 1, 0xFFFFFFFFu}) {
        const std::string& text = lang.GetTextA(id);
        EXPECT_TRUE(text.empty()) << id;
        // Compares addresses, not contents: the reference must not point to a temporary or to an
        // entry of the table.
        EXPECT_EQ(&text, &kEmptyString) << id << ": valid for the whole run";
        EXPECT_TRUE(lang.GetText(id).empty()) << id;
        EXPECT_TRUE(lang.GetEntry(id).text.empty()) << id;
    }
    // Three ids through three lookups make nine calls but six lines, so not every lookup reports.
    EXPECT_EQ(LinesContaining("Assert in file Lang line").size(), 6u);
}

TEST(CLang, AMissingEnglishFileIsReportedAndLeavesEveryTextEmpty)
{
    TempFolder resources; // holds no language folder
    // Without this the program's own English file could be found and the table would not be empty.
    ASSERT_EQ(::setenv("TESSARY_RESOURCES", resources.Path().c_str(), 1), 0);
    CaptureLog();
    CLang& lang = GetLang();
    const std::string path = (resources.Path() / "lang" / "en.LNG").string();
    // Error 2 means "no such file".
    EXPECT_EQ(LinesContaining("File Error - failed to open file " + path + ", gle: 2").size(), 1u);
    // ASSERT stops at the first id with a text; EXPECT would print a failure for each id of the
    // table.
    for (uint32_t id = 0; id < CLang::kTextCount; ++id)
        ASSERT_TRUE(lang.GetTextA(id).empty()) << id;
    // The name does not come from the texts, which are all empty here.
    EXPECT_EQ(lang.GetCurrentLanguageName(), "English");
}

TEST(CLang, ReadsEveryKindOfLineEndAndLeavesEmptyLinesAlone)
{
    TempFolder folder;
    const std::string file = folder / "en.LNG";
    // Title, then ids 0 to 4 with CR LF, LF and CR line ends; id 2 empty; no final line end.
    WriteText(file, kBom + "Title line\r\nzero\nfirst\r\rthird\r\nfourth");
    // CR LF must count as one line end, or "zero" would move to id 1. The two CRs after "first"
    // are two line ends with an empty line between them, so id 2 is skipped and "third" belongs to
    // id 3.
    CLang lang;
    ASSERT_TRUE(lang.ReadLanguageFile(file));
    EXPECT_EQ(lang.GetTitle(), "Title line");
    EXPECT_EQ(lang.GetTextA(0), "zero");
    EXPECT_EQ(lang.GetTextA(1), "first");
    EXPECT_EQ(lang.GetTextA(3), "third");
    EXPECT_EQ(lang.GetTextA(4), "fourth");

    // A second file changes only the ids of its non-empty lines.
    WriteText(file, kBom + "Second\r\n\r\nnew first\r\nnew second\r\n");
    ASSERT_TRUE(lang.ReadLanguageFile(file));
    EXPECT_EQ(lang.GetTitle(), "Second");
    // The empty line after the title stands for id 0 and keeps its text, yet still counts, so "new
    // first" goes to id 1. Id 3 lies past the end of the second file and keeps its text as well.
    EXPECT_EQ(lang.GetTextA(0), "zero");
    EXPECT_EQ(lang.GetTextA(1), "new first");
    EXPECT_EQ(lang.GetTextA(2), "new second");
    EXPECT_EQ(lang.GetTextA(3), "third");
}

TEST(CLang, ReadsAtMostTheTableAndKeepsUtf8AsItIs)
{
    TempFolder folder;
    const std::string file = folder / "en.LNG";
    std::string bytes = kBom + "Title\n";
    // Five lines more than the table has ids; the surplus must be dropped.
    for (uint32_t id = 0; id < CLang::kTextCount + 5; ++id)
        bytes += "text " + std::to_string(id) + "\n";
    // The line feed in the search text makes the match unique, as "text 70" does not contain it.
    // The literal is split before the "e" because a hex escape would otherwise take that letter as
    // another digit.
    bytes.replace(bytes.find("text 7\n"), 7, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 7\n");
    WriteText(file, bytes);
    CLang lang;
    CaptureLog();
    ASSERT_TRUE(lang.ReadLanguageFile(file));
    EXPECT_EQ(lang.GetTextA(0), "text 0");
    EXPECT_EQ(lang.GetTextA(7), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 7");
    EXPECT_EQ(lang.GetTextA(CLang::kTextCount - 1), "text " + std::to_string(CLang::kTextCount - 1));
    EXPECT_TRUE(lang.GetTextA(CLang::kTextCount).empty());
    // The one assertion comes from the lookup just above; the surplus lines of the file cause
    // none.
    EXPECT_EQ(LinesContaining("Assert in file").size(), 1u) << "only the out-of-range id";
}

TEST(CLang, ConvertsPlaceholdersAsTheLineIsRead)
{
    struct Case {
        std::string line;
        std::string text;
        bool logged = false;
    };
    // Inside brackets the first character selects the conversion, later ones are copied, and the
    // conversion is written at the closing bracket: "[nx]" gives "x%u". An unknown first character
    // is dropped, as a whole UTF-8 character rather than one byte. "[s]" is a space; the string
    // argument is "[t]". A bracket left open loses its content and is logged, while a stray
    // closing one just disappears.
    const std::vector<Case> cases = {
        {"Value [n] of [t]", "Value %u of %s"},
        {"[sn] [f] [f1] [f2]", "%d %f %.1f %.2f"},
        {"a[nbsp]b[nbhp]c", "a\xC2\xA0" "b\xE2\x80\x91" "c"},
        {"[AppName] by [CompanyName]", "Tessary by Brenik"},
        {"one[s]two", "one two"},
        {"[xyz]", "yz"},
        {"[nx]", "x%u"},
        {"[fa] and [tb]", "a%.2f and b%s"},
        {"a]b", "ab"},
        {"[\xC3\xA4" "b] stays whole", "b stays whole"},
        {"Open [t", "Open ", true},
        {"[n] then [t", "%u then ", true},
    };
    std::vector<std::string> lines;
    // The position of a case becomes its text id, which the loop below relies on.
    for (const Case& c : cases)
        lines.push_back(c.line);
    TempFolder folder;
    const std::string file = folder / "en.LNG";
    WriteText(file, LanguageFile("[t] title", lines));
    CLang lang;
    CaptureLog();
    ASSERT_TRUE(lang.ReadLanguageFile(file));
    EXPECT_EQ(lang.GetTitle(), "%s title") << "the title gets the named placeholders only";
    for (uint32_t id = 0; id < cases.size(); ++id) {
        EXPECT_EQ(lang.GetTextA(id), cases[id].text) << cases[id].line;
        // The message quotes the line as it stands in the file, before conversion.
        const size_t logged =
            LinesContaining("language string \"" + cases[id].line + "\" could not be parsed correctly...").size();
        EXPECT_EQ(logged != 0, cases[id].logged) << cases[id].line;
    }
}

TEST(CLang, ALanguageTextKeepsEnglishWhenItsConversionsDiffer)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", kEnglish));
    struct Case {
        uint32_t id;
        std::string german;
        std::string text; // after loading German
    };
    // What counts is which arguments a text would read, and in what order, not how it prints them.
    // "%5.2f" reads the same double as "%.1f" and is taken; "%*d" reads an additional int for the
    // width, so English stays.
    const std::vector<Case> cases = {
        {2, "Wert %s von %u", "Value %u of %s"},          // arguments swapped
        {3, "100%% fertig um %i", "100%% fertig um %i"},   // %% ignored, %i reads what %d reads
        {4, "schlicht %n", "plain"},                       // a conversion where English has none
        {5, "%s %s", "%s"},                                // one argument more
        {6, "Summe %u", "Summe %u"},                       // [n] in English is %u
        {7, "%s", ""},                                     // English has no text: nothing to read
        {8, "%5.2f", "%5.2f"},                             // width and precision take no argument
        {9, "%*d", "%d"},                                  // a width from the arguments does
    };
    std::vector<std::string> german = {"Deutsch", "de"};
    for (const Case& c : cases) {
        // Fills the gaps with empty lines. The cases must stay in ascending order of id, because a
        // smaller id would cut off texts already set.
        german.resize(c.id + 1);
        german[c.id] = c.german;
    }
    resources.Write("de.LNG", LanguageFile("Deutsch", german));
    CLang& lang = GetLang();
    CaptureLog();
    lang.LoadLang("de");
    EXPECT_EQ(lang.GetTitle(), "Deutsch");
    for (const Case& c : cases) {
        EXPECT_EQ(lang.GetTextA(c.id), c.text) << c.german;
        // A text that differs from the German one means that English was kept, and each such case
        // must log one line with its id. In case 7 the text kept is empty.
        const bool kept = c.text != c.german;
        EXPECT_EQ(LinesContaining("Language text " + std::to_string(c.id) + " of ").size(), kept ? 1u : 0u)
            << c.german;
    }
}

TEST(CLang, ListsOnlyLanguagesWithAPictureAndLoadsTheOthersByCode)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", {"English", "en", "Hello"}));
    resources.Write("en.png", "picture");
    resources.Write("de.LNG", LanguageFile("Deutsch", {"Deutsch", "de", "Hallo"}));
    resources.Write("fr.lng", LanguageFile("Fran\xC3\xA7" "ais", {"Fran\xC3\xA7" "ais", "fr", "Bonjour"}));
    resources.Write("fr.PNG", "picture");
    resources.Write("it.png", "a picture without its language");
    resources.Write("es.LNG", kBom + "Espa\xC3\xB1ol\r\n"); // its header lacks name and code
    resources.Write("es.png", "picture");
    CLang& lang = GetLang();
    CaptureLog();
    // A language is listed when it has a picture as well as a language file, whatever the case of
    // the extensions. "de" has no picture and "it" has no texts, so neither appears.
    lang.ScanLanguageFiles();
    // The list is in order of code, and the indexes used below depend on that: 0 is en, 1 is es, 2
    // is fr.
    EXPECT_EQ(lang.GetInstalledLanguages(), (std::vector<std::string>{"en", "es", "fr"}));
    EXPECT_EQ(lang.GetLanguageName(0), "English");
    EXPECT_EQ(lang.GetLanguageCode(1), "es");
    EXPECT_TRUE(lang.GetLanguageName(1).empty()) << "a header without its three lines gives no name";
    // Counted before the lookup at index 3 below, which is past the end of the list.
    EXPECT_EQ(LinesContaining("Assert in file Lang line").size(), 2u) << "the header and the missing name";
    EXPECT_EQ(lang.GetLanguageCode(2), "fr");
    EXPECT_EQ(lang.GetLanguageName(2), "Fran\xC3\xA7" "ais");
    EXPECT_TRUE(lang.GetLanguageName(3).empty());
    EXPECT_TRUE(lang.GetLanguageNameByCode("de").empty());
    EXPECT_EQ(lang.GetCurrentLanguageId(), 0u);

    // Selecting by index sets the current code and stores it in the profile; the test then loads
    // the texts with a call of its own.
    lang.SelectLanguage(2);
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "fr");
    EXPECT_EQ(lang.GetCurrentLanguageId(), 2u);
    EXPECT_EQ(GetUserProfile().GetString("Language"), "fr");
    lang.LoadLang(lang.GetCurrentLanguageCode());
    EXPECT_EQ(lang.GetTextA(2), "Bonjour") << "found whatever the case of its extension";

    // A language that is not listed can still be loaded by its code.
    lang.LoadLang("de");
    EXPECT_EQ(lang.GetTextA(2), "Hallo");
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "de");
}

TEST(CLang, InitLanguageTakesTheProfilesTwoLetterCodeElseTheSystemLocale)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", {"English", "en", "Hello"}));
    resources.Write("en.png", "picture");
    resources.Write("de.LNG", LanguageFile("Deutsch", {"Deutsch", "de", "Hallo"}));
    resources.Write("de.png", "picture");
    resources.Write("fr.LNG", LanguageFile("Fran\xC3\xA7" "ais", {"Fran\xC3\xA7" "ais", "fr", "Bonjour"}));
    resources.Write("fr.png", "picture");
    struct Case {
        std::optional<std::string> entry; // the profile's "Language", absent at first
        const char* locale;
        std::string code;
        std::string name;
        std::string text;
    };
    // The order matters, since the profile entry outlives each case: the first two need it absent,
    // the third sets it, and the fourth replaces it. "DE" is accepted and lowered to "de". "deu"
    // is not two letters long, so the locale decides, and "fr_CH.UTF-8" gives "fr". The "C" locale
    // names no language and leaves English.
    const std::vector<Case> cases = {
        {std::nullopt, "C", "en", "English", "Hello"},
        {std::nullopt, "fr_CH.UTF-8", "fr", "Fran\xC3\xA7" "ais", "Bonjour"},
        {"DE", "fr_CH.UTF-8", "de", "Deutsch", "Hallo"},
        {"deu", "fr_CH.UTF-8", "fr", "Fran\xC3\xA7" "ais", "Bonjour"},
    };
    // Leaves LC_ALL as the one variable of the three that can decide the locale.
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    for (const Case& c : cases) {
        if (c.entry) {
            ASSERT_TRUE(GetUserProfile().SetString("Language", *c.entry));
        }
        setenv("LC_ALL", c.locale, 1);
        CaptureLog();
        // A new table for each case, so the language of the case before cannot show through.
        CLang lang;
        lang.InitLanguage();
        EXPECT_EQ(lang.GetCurrentLanguageCode(), c.code) << c.locale;
        EXPECT_EQ(lang.GetCurrentLanguageName(), c.name) << c.locale;
        EXPECT_EQ(lang.GetTextA(2), c.text) << c.locale;
        // The capture restarts in each round; otherwise the line of the first case would be
        // counted again in the later ones. Only the "C" locale makes the lookup fail.
        EXPECT_EQ(LinesContaining("GetSystemDefaultLocaleName failed").size(), c.code == "en" ? 1u : 0u);
    }
    // Later tests in the same process should not see the locale set here.
    unsetenv("LC_ALL");
}

TEST(CLang, EmptyLinesKeepTheEarlierTextOrShowUntranslatedToTheHighestLevel)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", {"English", "en", "one", "two", "three"}));
    // Id 3 is an empty line and id 4 is beyond the last line, so both ways of lacking a
    // translation are covered.
    resources.Write("de.LNG", LanguageFile("Deutsch", {"Deutsch", "de", "eins", ""}));
    struct Case {
        uint32_t level;
        std::vector<std::string> texts; // ids 2 to 4 after loading German
    };
    const std::vector<Case> cases = {
        {kUserLevelLowest, {"eins", "two", "three"}},
        {kUserLevelHighest, {"eins", "UNTRANSLATED", "UNTRANSLATED"}}, // the end counts as one more empty line
    };
    for (const Case& c : cases) {
        CLang lang;
        // Must come before LoadLang, because the level decides what an empty line does while the
        // file is read. The level belongs to the whole process and is put back at the end of each
        // round.
        GetApplicationState().SetUserMode(c.level);
        lang.LoadLang("de");
        for (uint32_t id = 2; id <= 4; ++id)
            EXPECT_EQ(lang.GetTextA(id), c.texts[id - 2]) << c.level << " " << id;
        GetApplicationState().SetUserMode(kUserLevelLowest);
    }
}

TEST(CLang, ALanguageChangeNotifiesEveryRegisteredObserver)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", {"English", "en", "Hello"}));
    resources.Write("de.LNG", LanguageFile("Deutsch", {"Deutsch", "de", "Hallo"}));
    RecordingObserver before; // registered before the table exists
    CLang& lang = GetLang();
    RecordingObserver after;
    // Reading English while the table is built must send nothing, or the count of one delivery
    // checked below would be wrong.
    EXPECT_TRUE(before.Notifies().empty()) << "building the table changes no text anyone has read";

    lang.LoadLang("de");
    // Both observers must be told, whether they were created before or after the table.
    for (const RecordingObserver* observer : {&before, &after}) {
        const std::vector<NotifyCall> deliveries = observer->Deliveries();
        // Stops the test here if nothing arrived, since back() on an empty vector is undefined.
        ASSERT_FALSE(deliveries.empty());
        EXPECT_EQ(deliveries.back().low, ONT_LanguageChanged);
        EXPECT_EQ(deliveries.back().high, 0u);
    }
    EXPECT_EQ(before.Deliveries().size(), 1u);
    EXPECT_EQ(after.Deliveries().size(), 1u);
    EXPECT_TRUE(lang.IsAttached(&after));
}

TEST(CLang, SplitsTitleAndDetailAndBreaksLines)
{
    TempFolder folder;
    const std::string file = folder / "en.LNG";
    WriteText(file, LanguageFile("English", {"Open\\&File and &more\\last", "No slash &here"}));
    CLang lang;
    ASSERT_TRUE(lang.ReadLanguageFile(file));
    struct Case {
        uint32_t id;
        std::string title, detail, multiline;
    };
    // The title ends at the first backslash and the detail is all that follows it. The detail
    // loses its first "&" and keeps the later ones; the title keeps its "&". Without a backslash
    // both use the whole text. The multiline form turns each backslash into a line feed and keeps
    // every "&".
    const std::vector<Case> cases = {
        {0, "Open", "File and &more\\last", "Open\n&File and &more\nlast"},
        {1, "No slash &here", "No slash here", "No slash &here"},
    };
    for (const Case& c : cases) {
        // One string serves all three calls, so each has to replace what the call before left in
        // it.
        std::string out;
        EXPECT_EQ(lang.GetTextTitle(out, c.id), c.title);
        EXPECT_EQ(lang.GetTextDetail(out, c.id), c.detail);
        EXPECT_EQ(lang.GetTextMultiline(out, c.id), c.multiline);
    }
}

TEST(CLang, BadFilesAreLoggedAndKeepWhatWasGood)
{
    TempFolder folder;
    // One table goes through all the steps, and each check counts on the texts the earlier files
    // left behind.
    CLang lang;
    const std::string english = folder / "en.LNG";
    WriteText(english, LanguageFile("Good", {"zero", "one", "two"}));
    ASSERT_TRUE(lang.ReadLanguageFile(english));
    CaptureLog();

    // Without the byte-order mark the file is read from its first byte.
    const std::string plain = folder / "en-plain.LNG";
    WriteText(plain, "Plain\r\nnull\r\n");
    EXPECT_TRUE(lang.ReadLanguageFile(plain));
    EXPECT_EQ(lang.GetTitle(), "Plain");
    EXPECT_EQ(lang.GetTextA(0), "null");
    EXPECT_EQ(LinesContaining("Language file " + plain + " has no byte-order mark").size(), 1u);

    // Lines that are not UTF-8 text leave their ids as they were.
    const std::string broken = folder / "xx.LNG";
    // The first text ends in a lead byte with no continuation byte. The second holds a zero byte
    // and needs its length given, as a plain literal would end at "nul".
    WriteText(broken, LanguageFile("Broken", {"bad \xC3", std::string("nul\0byte", 8), "zwei"}));
    EXPECT_TRUE(lang.ReadLanguageFile(broken));
    // "null" comes from the file before and "one" from the very first. The rejected lines still
    // take up their ids, so "zwei" lands on id 2.
    EXPECT_EQ(lang.GetTextA(0), "null");
    EXPECT_EQ(lang.GetTextA(1), "one");
    EXPECT_EQ(lang.GetTextA(2), "zwei");
    EXPECT_EQ(LinesContaining("2 lines that are not UTF-8 text were left out").size(), 1u);

    // A path that opens but cannot be read (a folder) changes nothing, the title neither.
    EXPECT_FALSE(lang.ReadLanguageFile(folder.path));
    EXPECT_EQ(lang.GetTitle(), "Broken");
    EXPECT_EQ(lang.GetTextA(2), "zwei");
    EXPECT_EQ(LinesContaining("File Error - failed to read file " + folder.path).size(), 1u);

    // A file that cannot be opened changes nothing either.
    const std::string missing = folder / "de.LNG";
    EXPECT_FALSE(lang.ReadLanguageFile(missing));
    EXPECT_EQ(lang.GetTextA(2), "zwei");
    EXPECT_EQ(LinesContaining("File Error - failed to open file " + missing).size(), 1u);
}

TEST(CLang, LoadLangFallsBackToEnglishAndRefusesCodesThatAreNoFileName)
{
    LanguageResources resources;
    resources.Write("en.LNG", LanguageFile("English", {"English", "en", "Hello"}));
    // Lies exactly where "../outside" leads from the language folder. If that code were used as a
    // file name, id 2 would read "Outside".
    WriteText(resources.resources / "outside.LNG", LanguageFile("Outside", {"Outside", "ou", "Outside"}));
    CLang& lang = GetLang();
    CaptureLog();
    lang.LoadLang("xx");
    // The code is taken over although its file is missing; only the texts fall back to English.
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "xx");
    EXPECT_EQ(lang.GetTitle(), "English");
    EXPECT_EQ(LinesContaining("LoadLang Language file name: " + resources.Folder() +
                              "/xx.LNG does not exist, loading English language!")
                  .size(),
              1u);

    // An empty code and codes with a path separator are refused before anything changes: the code
    // stays "xx" and the texts stay English.
    for (const std::string code : {"", "../outside", "a/b"}) {
        lang.LoadLang(code);
        EXPECT_EQ(lang.GetCurrentLanguageCode(), "xx") << code;
        EXPECT_EQ(lang.GetTextA(2), "Hello") << code;
    }
    EXPECT_EQ(LinesContaining("LoadLang Language name invalid").size(), 3u);

    // A code that is not two letters long is ignored. The two-letter "de" below is accepted
    // although this folder has no file for it, because setting the code loads nothing.
    lang.SetCurrentLanguageCode("deu");
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "xx");
    lang.SetCurrentLanguageCode("de");
    EXPECT_EQ(lang.GetCurrentLanguageCode(), "de");
}

TEST(CLang, TheProfileMayNameAnotherFolderThatHoldsAnEnglishFile)
{
    TempFolder alternative;
    // The different case of the name checks that the English file is found regardless of case.
    WriteText(alternative / "EN.lng", LanguageFile("Elsewhere", {"English", "en", "Hi there"}));
    ASSERT_TRUE(GetUserProfile().SetString("Language Files Path", alternative.path));
    CaptureLog();
    // The profile's folder is used as it stands, with no "/lang" added as there is for the
    // resource folder.
    EXPECT_EQ(CLang::GetLanguageFolder(), alternative.path);
    EXPECT_EQ(GetLang().GetTextA(2), "Hi there");
    EXPECT_TRUE(LinesContaining("alternative language file location").empty());
}

TEST(CLang, AProfileFolderWithoutAnEnglishFileIsLoggedAndPassedOver)
{
    TempFolder alternative;
    // The folder exists and holds a language file, so only the lack of an English one can rule it
    // out.
    WriteText(alternative / "de.LNG", LanguageFile("Deutsch", {"Deutsch", "de"}));
    ASSERT_TRUE(GetUserProfile().SetString("Language Files Path", alternative.path));
    CaptureLog();
    EXPECT_EQ(CLang::GetLanguageFolder(), platform::GetResourceFolder() + "/lang");
    // The "^" is part of the logged text and has to match as it is.
    EXPECT_EQ(LinesContaining("The alternative language file location doesn't have a valid english language file "
                              "which is always required by Tessary!^The default file location will be used instead")
                  .size(),
              1u);
}
