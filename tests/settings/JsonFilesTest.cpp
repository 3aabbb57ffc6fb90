/*
 * Tests JSON saving, loading and schema checks, and the stdio wrappers beneath them, on real
 * files. The fixture gives a test its own folder and starts log capture, so a result is judged by
 * the return value, the bytes on disk and the lines logged or printed. Saved files are mostly read
 * back as plain text, which keeps the loader from hiding an error of the writer. The failure tests
 * lower the process's file-size limit, in a guarded scope or a forked child, and then look at the
 * old file.
 */
#include "settings/JsonFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;

namespace {

// Does not check the parse, so callers must pass valid JSON; a bad text would come back as a null
// document with its parse error set.
rapidjson::Document Parsed(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

// Names in the folder other than the ones given: a failed save must leave no
// temporary file behind.
std::vector<std::string> OtherFiles(const TempFolder& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// GoogleTest builds a new fixture object for each test, so a name such as keep.json can be used in
// several tests without collision.
class JsonFiles : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    TempFolder temp;
};

TEST_F(JsonFiles, SavedTextIsPrettyWithFourBlanksAndNoFinalLineEnd)
{
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"{}", "{}"},
        {R"({"a":1})", "{\n    \"a\": 1\n}"},
        {R"({"o":{"list":[1,"x"]},"f":true})",
         "{\n    \"o\": {\n        \"list\": [\n            1,\n            \"x\"\n        ]\n    },\n    \"f\": true\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string path = temp / "out.json";
        ASSERT_TRUE(JSONObject::SaveFile(path, Parsed(c.json)));
        EXPECT_EQ(ReadText(path), c.expected);
    }
}

TEST_F(JsonFiles, FloatingNumbersKeepTheirPointAndReadBackAsFloating)
{
    rapidjson::Document document(rapidjson::kObjectType);
    document.AddMember("d", rapidjson::Value(30.0), document.GetAllocator());
    // The float nearest to 0.1, widened to double, is 0.10000000149011612. The writer must print
    // enough digits to give back that double, not the shorter 0.1.
    document.AddMember("f", rapidjson::Value(static_cast<double>(0.1f)), document.GetAllocator());
    const std::string path = temp / "numbers.json";
    ASSERT_TRUE(JSONObject::SaveFile(path, document));
    EXPECT_EQ(ReadText(path), "{\n    \"d\": 30.0,\n    \"f\": 0.10000000149011612\n}");

    rapidjson::Document loaded;
    ASSERT_TRUE(JSONObject::LoadFile(path, loaded));
    EXPECT_TRUE(loaded["d"].IsDouble());
}

TEST_F(JsonFiles, LoadTellsOpenFailureFromParseFailureAndKeepsTheDocument)
{
    struct Case {
        const char* name;
        const char* bytes; // nullptr: no file at all
        // True says the file was opened and read, not that its text parsed: the cut case returns
        // true with a parse error set, so a caller has to check both.
        bool loaded;
        bool parseError;
        const char* printed;
    };
    const Case cases[] = {
        {"missing", nullptr, false, false, "file failed to load..."},
        // rapidjson's parse steps over a byte-order mark: an edited file stays readable.
        {"bom", "\xEF\xBB\xBF{\"a\":2}", true, false, "Parsing to document succeeded."},
        {"cut", "{\"a\":", true, true, "Document has parse errors."},
        {"array", "[1,2]", true, false, "JSON Document is not an object!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / (std::string(c.name) + ".json");
        if (c.bytes != nullptr)
            WriteText(path, c.bytes);
        rapidjson::Document document = Parsed(R"({"kept":1})");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(JSONObject::LoadFile(path, document), c.loaded);
        // Ends the capture. GoogleTest allows one capture of standard output at a time, so it must
        // end before the next case starts another.
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_EQ(document.HasParseError(), c.parseError);
        // The bom and array cases parse, so their content replaces the document and kept is not
        // expected there.
        if (c.parseError || !c.loaded) {
            // Nothing of what the document held is lost.
            ASSERT_TRUE(document.IsObject());
            EXPECT_TRUE(document.HasMember("kept"));
        }
    }
    // A file that does not parse is named in the log with the reason.
    const auto lines = LinesContaining("does not parse");
    // The count covers all four cases: the missing file and the array must not add a line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut.json"), std::string::npos);
}

// However deep a file nests, reading it costs a bounded stack: past 512
// levels it is refused as a parse error where it goes too deep.
TEST_F(JsonFiles, AFileNestedTooDeepIsRefusedWhereItGoesTooDeep)
{
    // Wraps a 0 in levels - 1 opening pieces inside the member a. The object itself is level one,
    // so levels is the true depth when a piece is one bracket; a piece that opens two containers
    // adds two per round.
    const auto nested = [](size_t levels, const char* open, const char* close) {
        std::string text = "{\"a\":";
        for (size_t i = 1; i < levels; ++i)
            text += open;
        text += "0";
        for (size_t i = 1; i < levels; ++i)
            text += close;
        return text + "}";
    };
    struct Case {
        const char* name;
        std::string text;
        size_t tooDeepAt; // npos: it parses
    };
    const std::string unclosed(100000, '[');
    // 512 gives 1 + 511 levels, the deepest accepted. The pair [{ gives 1 + 255 * 2 = 511; one
    // more pair would pass the limit. For 513, five bytes precede the first bracket and the 512th
    // bracket is too deep, at 5 + 511 = 516. Without the object in front, the 513th bracket is at
    // 512. Brackets inside a string open no level, even after an escaped quote.
    const Case cases[] = {
        {"512 levels", nested(512, "[", "]"), std::string::npos},
        {"511 levels of both kinds", nested(256, "[{\"b\":", "}]"), std::string::npos},
        {"513 levels", nested(513, "[", "]"), 5 + 511},
        {"a hundred thousand unclosed", unclosed, 512},
        {"brackets in a string", "{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}",
         std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew for each case, since both refused cases expect exactly one line.
        CaptureLog();
        const std::string path = temp / "deep.json";
        WriteText(path, c.text);
        rapidjson::Document document = Parsed(R"({"kept":1})");
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(JSONObject::LoadFile(path, document));
        ::testing::internal::GetCapturedStdout();
        const std::vector<std::string> refused = LinesContaining("nests deeper than 512 levels");
        if (c.tooDeepAt == std::string::npos) {
            EXPECT_FALSE(document.HasParseError());
            EXPECT_TRUE(document.HasMember("a"));
            EXPECT_TRUE(refused.empty());
            continue;
        }
        EXPECT_TRUE(document.HasParseError());
        EXPECT_TRUE(document.HasMember("kept"));
        ASSERT_EQ(refused.size(), 1u);
        // The semicolon ends the number, so 516 cannot match the beginning of a longer offset such
        // as 5160.
        EXPECT_NE(refused[0].find("at byte " + std::to_string(c.tooDeepAt) + ";"), std::string::npos) << refused[0];
    }
}

TEST_F(JsonFiles, LoadReadsWhatSaveWrote)
{
    const rapidjson::Document original =
        Parsed(R"({"BrenikProfile":{"A b":{"value":"x\u00e9","default":"","documentation":"d"}},"n":-5})");
    const std::string path = temp / "round.json";
    ASSERT_TRUE(JSONObject::SaveFile(path, original));
    rapidjson::Document loaded;
    ASSERT_TRUE(JSONObject::LoadFile(path, loaded));
    EXPECT_FALSE(loaded.HasParseError());
    EXPECT_TRUE(loaded == original);
}

TEST_F(JsonFiles, SaveIntoAMissingFolderFailsAndCreatesNothing)
{
    const std::string path = temp / "absent/out.json";
    EXPECT_FALSE(JSONObject::SaveFile(path, Parsed("{}")));
    EXPECT_FALSE(fs::exists(temp / "absent"));
    EXPECT_EQ(LinesContaining("file for writing failed to open...").size(), 1u);
}

// The file-size limit makes the write of the new text fail part way, as a full
// disk would.
class FileSizeLimit {
public:
    // Lowers the soft limit only: an unprivileged process may raise that again up to the hard
    // limit, but could not undo a lowered hard one. The limit holds for the whole process, so an
    // instance should live just around the save under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
        // error, which the save then has to handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so that no write meets the low limit with the
        // old handler in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

rapidjson::Document BigDocument()
{
    rapidjson::Document document(rapidjson::kObjectType);
    // The characters are copied into the document's allocator, because the temporary string is
    // gone after this statement.
    document.AddMember("text", rapidjson::Value(std::string(4000, 'x').c_str(), document.GetAllocator()),
                       document.GetAllocator());
    return document;
}

TEST_F(JsonFiles, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string path = temp / "keep.json";
    const std::string good = "{\n    \"good\": 1\n}";
    WriteText(path, good);

    rapidjson::Document unwritable(rapidjson::kObjectType);
    // JSON has no form for NaN and rapidjson's writer refuses it by default, so this save fails
    // without any disk error.
    unwritable.AddMember("nan", rapidjson::Value(std::numeric_limits<double>::quiet_NaN()), unwritable.GetAllocator());
    {
        SCOPED_TRACE("short write");
        FileSizeLimit limit(1000);
        EXPECT_FALSE(JSONObject::SaveFile(path, BigDocument()));
    }
    {
        SCOPED_TRACE("a value JSON cannot hold");
        EXPECT_FALSE(JSONObject::SaveFile(path, unwritable));
    }
    EXPECT_EQ(ReadText(path), good);
    EXPECT_TRUE(OtherFiles(temp, {"keep.json"}).empty());
    EXPECT_EQ(LinesContaining("Couldn't save json data to file!").size(), 2u);
}

TEST_F(JsonFiles, AnInterruptedSaveLeavesTheOldFileWhole)
{
    const std::string path = temp / "keep.json";
    const std::string good = "{\n    \"good\": 1\n}";
    WriteText(path, good);

    // The child is killed by the file-size signal in the middle of writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into GoogleTest, or it would run the remaining tests as well. It
    // ends by the signal or by _exit, which skips exit handlers and the output buffers copied from
    // the parent.
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Were the signal ignored, the write would merely fail and the child would live on.
        std::signal(SIGXFSZ, SIG_DFL);
        JSONObject::SaveFile(path, BigDocument());
        // Reached only if the save survived the limit; WIFSIGNALED is then false and the test
        // fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
    // The old text can survive a kill during writing only if the new text was not being written
    // over it. Leftover files are not checked here, since a killed process cannot remove them.
    EXPECT_EQ(ReadText(path), good);
}

TEST_F(JsonFiles, ASaveReplacesOnlyTheContentOfTheFile)
{
    // Its permissions stay (a shared profile stays writable for the others).
    const std::string path = temp / "shared.json";
    WriteText(path, "{}");
    // Set explicitly, because the mode of a new file depends on the umask.
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    ASSERT_TRUE(JSONObject::SaveFile(path, Parsed(R"({"a":1})")));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664u);

    // A link to the file stays a link, and the file it points to gets the text.
    const std::string link = temp / "link.json";
    fs::create_symlink(path, link);
    ASSERT_TRUE(JSONObject::SaveFile(link, Parsed(R"({"b":2})")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(path), "{\n    \"b\": 2\n}");
}

TEST_F(JsonFiles, FileHandleSizeLeavesThePositionAndFileBufferIsZeroTerminated)
{
    const std::string path = temp / "data.txt";
    WriteText(path, "abcdefghij");
    FileHandle handle(path.c_str());
    ASSERT_NE(handle.Stream(), nullptr);
    ASSERT_EQ(std::fseek(handle.Stream(), 4, SEEK_SET), 0);
    // Position 4 is neither the start nor the end, so a Size that rewound the stream or left it at
    // the end would show in ftell.
    EXPECT_EQ(handle.Size(), 10u);
    EXPECT_EQ(std::ftell(handle.Stream()), 4);

    std::fseek(handle.Stream(), 0, SEEK_SET);
    FileBuffer buffer(handle.Stream());
    EXPECT_EQ(buffer.ReadFrom(handle.Stream()), 10u);
    EXPECT_STREQ(buffer.Data(), "abcdefghij");

    WriteText(temp / "empty.txt", "");
    FileHandle empty((temp / "empty.txt").c_str());
    FileBuffer none(empty.Stream());
    EXPECT_EQ(none.Size(), 0u);
    // Even for an empty file there has to be one byte for the terminator, so that Data can be used
    // as a C string.
    ASSERT_NE(none.Data(), nullptr);
    EXPECT_EQ(none.Data()[0], '\0');

    FileHandle nothing(nullptr);
    EXPECT_EQ(nothing.Size(), 0u);
    EXPECT_EQ(LinesContaining("Assert in file TestTypes").size(), 1u);
}

TEST_F(JsonFiles, SchemaCheckNamesWhereAndWhyADocumentFails)
{
    const rapidjson::Document schema =
        Parsed(R"({"type":"object","properties":{"a":{"type":"integer"}},"required":["a"]})");
    EXPECT_TRUE(JSONObject::ValidateAgainstSchema(Parsed(R"({"a":3})"), schema));
    EXPECT_TRUE(LinesContaining("Invalid").empty());

    EXPECT_FALSE(JSONObject::ValidateAgainstSchema(Parsed(R"({"a":"three"})"), schema));
    const auto where = LinesContaining("Invalid in schema: ");
    const auto keyword = LinesContaining("Invalid keyword: ");
    const auto at = LinesContaining("Invalid in document: ");
    ASSERT_EQ(where.size(), 1u);
    ASSERT_EQ(keyword.size(), 1u);
    ASSERT_EQ(at.size(), 1u);
    // The two pointers differ: #/properties/a is the place of the broken rule in the schema, #/a
    // the place of the value in the document.
    EXPECT_NE(where[0].find("#/properties/a"), std::string::npos) << where[0];
    EXPECT_NE(keyword[0].find("type"), std::string::npos) << keyword[0];
    EXPECT_NE(at[0].find("#/a"), std::string::npos) << at[0];

    EXPECT_FALSE(JSONObject::ValidateAgainstSchema(Parsed("[1]"), schema));
    EXPECT_FALSE(JSONObject::ValidateAgainstSchema(Parsed("{}"), Parsed("[]")));
    EXPECT_EQ(LinesContaining("Document is not valid object!").size(), 1u);
    EXPECT_EQ(LinesContaining("Schema is not valid object!").size(), 1u);
}

TEST_F(JsonFiles, TestSchemasSkipFilesThatDoNotParse)
{
    WriteText(temp / "one.json", R"({"type":"object"})");
    WriteText(temp / "two.json", R"({"type":"array"})");
    WriteText(temp / "broken.json", R"({"type":)");
    WriteText(temp / "list.json", R"([1])");
    // Its allocator holds the memory behind out, so it is declared first and destroyed last.
    rapidjson::Document holder;
    rapidjson::Value out;
    // Two of the four files count: broken.json does not parse, and the root of list.json is an
    // array. The schema in two.json describes an array but is itself an object, so it is taken.
    EXPECT_EQ(LoadTestSchemas(out, holder.GetAllocator(), temp.path), 2u);
    ASSERT_TRUE(out.IsObject());
    EXPECT_EQ(out["schemas"].Size(), 2u);
    EXPECT_EQ(LinesContaining("<< Parsing of test schema").size(), 2u);
    EXPECT_EQ(LinesContaining("No DOM root object found").size(), 1u);

    rapidjson::Document document;
    rapidjson::Value root;
    EXPECT_TRUE(LoadTestSchemaFile(temp.path, "one.json", document, root));
    EXPECT_TRUE(root.IsObject());
    EXPECT_FALSE(LoadTestDocument(temp.path, "broken.json", document, root));
    EXPECT_EQ(LinesContaining("<< Parsing of doc").size(), 1u);
}

} // namespace
