/*
 * Exercises a JSON document reached through JSON pointers, on its own, mirrored to a file, and
 * driven by a worker thread that answers through futures. Each test builds its own cache. The
 * tests that use a file attach it to the cache and then parse the file separately, so memory and
 * disk are checked independently. What the cache reports is read from the captured log or from
 * standard output. Futures have to be collected before anything the worker filled in is looked at.
 */
#include "settings/JsonCache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "settings/JsonFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;

namespace {

// The parse result is not checked here. A text that does not parse gives a null document, so
// expected texts passed in must be valid JSON.
rapidjson::Document Parsed(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

rapidjson::Document FileDocument(const std::string& path) { return Parsed(ReadText(path)); }

rapidjson::Value Number(int n) { return rapidjson::Value(n); }

// A text value that refers to the caller's text instead of copying it.
rapidjson::Value TextRef(const std::string& text)
{
    // The length is passed along, so nothing is measured or copied. The string must stay alive and
    // unchanged for as long as the value is used.
    return rapidjson::Value(rapidjson::StringRef(text.c_str(), text.size()));
}

std::string TextAt(JsonCache& cache, const std::string& pointer)
{
    rapidjson::Document out;
    if (!cache.Get(pointer, out) || !out.IsString())
        return "<none>";
    return out.GetString();
}

// Counts matches that do not overlap, because each search resumes behind the previous match: "aa"
// occurs twice in "aaaa". The part must not be empty, or the position would never advance.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The path is
// initialised from the folder and therefore has to be declared after it.
class JsonCacheTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    TempFolder temp;
    std::string path = temp / "cache.json";
};

TEST_F(JsonCacheTest, OperationsByPointerInMemory)
{
    JsonCache cache;
    // Add creates the missing parent "/a" on the way, but refuses a location that already holds a
    // value: the second call leaves 1 in place.
    EXPECT_TRUE(cache.Add("/a/b", Number(1)));
    EXPECT_FALSE(cache.Add("/a/b", Number(2)));
    rapidjson::Document out;
    ASSERT_TRUE(cache.Get("/a/b", out));
    EXPECT_EQ(out.GetInt(), 1);

    // Set is the counterpart of Add and changes only what exists. The Get after it shows that a
    // refused Set leaves no empty member behind.
    EXPECT_FALSE(cache.Set("/a/c", Number(3)));
    EXPECT_FALSE(cache.Get("/a/c"));
    EXPECT_TRUE(cache.Set("/a/b", Number(4)));
    ASSERT_TRUE(cache.Get("/a/b", out));
    EXPECT_EQ(out.GetInt(), 4);

    // The first Append creates the array, the second extends it to [7,8]. On a location that holds
    // a number, as "/a/b" does below, Append is refused.
    EXPECT_TRUE(cache.Append("/list", Number(7)));
    EXPECT_TRUE(cache.Append("/list", Number(8)));
    ASSERT_TRUE(cache.Get("/list", out));
    ASSERT_TRUE(out.IsArray());
    EXPECT_EQ(out.Size(), 2u);
    EXPECT_FALSE(cache.Append("/a/b", Number(9)));

    // Removing a member keeps the order of the others.
    EXPECT_TRUE(cache.Add("/o/x", Number(1)));
    EXPECT_TRUE(cache.Add("/o/y", Number(2)));
    EXPECT_TRUE(cache.Add("/o/z", Number(3)));
    EXPECT_TRUE(cache.Remove("/o/x"));
    EXPECT_FALSE(cache.Remove("/o/x"));
    ASSERT_TRUE(cache.Get("/o", out));
    // The iterator points into this copy of "/o", so both names are read before the next Get fills
    // the document again.
    auto member = out.MemberBegin();
    EXPECT_STREQ(member->name.GetString(), "y");
    EXPECT_STREQ((++member)->name.GetString(), "z");
    // Removing an array element moves the later ones down: [7,8] becomes [8], and index 0 now
    // reads 8.
    EXPECT_TRUE(cache.Remove("/list/0"));
    ASSERT_TRUE(cache.Get("/list/0", out));
    EXPECT_EQ(out.GetInt(), 8);
}

TEST_F(JsonCacheTest, EmptyAndInvalidPointersChangeNothing)
{
    JsonCache cache;
    ASSERT_TRUE(cache.Add("/kept", Number(1)));
    // The flag says whether the refusal must also be logged. "kept" lacks the leading slash, and
    // in a JSON pointer a tilde may only be followed by 0 or 1, which rules out the last two.
    struct Case {
        const char* pointer;
        bool logged;
    };
    // An empty pointer would name the root; the others are no JSON pointers at
    // all (rapidjson itself would stop the program on them).
    const Case cases[] = {{"", false}, {"kept", true}, {"/bad~2", true}, {"/bad~", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        CaptureLog();
        EXPECT_FALSE(cache.Add(c.pointer, Number(2)));
        EXPECT_FALSE(cache.Set(c.pointer, Number(2)));
        EXPECT_FALSE(cache.Get(c.pointer));
        EXPECT_FALSE(cache.Remove(c.pointer));
        EXPECT_FALSE(cache.Append(c.pointer, Number(2)));
        EXPECT_EQ(LinesContaining("is not a valid JSON pointer").empty(), !c.logged);
    }
    // "/kept" still holds 1, so the malformed "kept" was not quietly taken for it.
    rapidjson::Document out;
    ASSERT_TRUE(cache.Get("/kept", out));
    EXPECT_EQ(out.GetInt(), 1);
}

// Parents are created only where nothing is in the way. A text, a number or a boolean cannot take
// members, and an array cannot take the token "name", which is no index. The whole of "/a" is
// compared with its start, so a path created halfway would show up too.
TEST_F(JsonCacheTest, CreatingALocationNeverReplacesAValueOfAnotherKind)
{
    struct Case {
        const char* start;
        const char* pointer;
    };
    const Case cases[] = {
        {R"({"a":"text"})", "/a/b"},
        {R"({"a":5})", "/a/b/c"},
        {R"({"a":[1,2]})", "/a/name"},
        {R"({"a":{"b":true}})", "/a/b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        JsonCache cache;
        ASSERT_TRUE(cache.ReplaceDocument(Parsed(c.start)));
        EXPECT_FALSE(cache.Add(c.pointer, Number(1)));
        EXPECT_FALSE(cache.Append(c.pointer, Number(1)));
        rapidjson::Document out;
        ASSERT_TRUE(cache.Get("/a", out));
        EXPECT_TRUE(out == Parsed(c.start)["a"]);
    }
    EXPECT_FALSE(LinesContaining("a value of another kind stands in the way").empty());
}

// Values handed in by reference must be copied before the call returns, in the direct form as well
// as in the queued one.
TEST_F(JsonCacheTest, StoredValuesOwnTheirTexts)
{
    JsonCache cache;
    cache.StartWorker();
    {
        // Names and values that only refer to the caller's texts.
        std::string name = "member";
        std::string text = "original";
        rapidjson::Document value(rapidjson::kObjectType);
        // Both the member's name and its value point into the two strings above, so a copy of the
        // value alone would not be enough.
        value.AddMember(TextRef(name), TextRef(text), value.GetAllocator());
        ASSERT_TRUE(cache.Add("/sync", value));
        // The worker may run this task only after the texts are overwritten below, so the copy has
        // to be made while queuing, not when the task runs.
        std::future<bool> queued = cache.AsyncAdd("/async", TextRef(text));
        // Overwriting with the same length keeps the buffer, so a value that still referred to it
        // would read as "########" instead of "original".
        name.assign(name.size(), '#');
        text.assign(text.size(), '#');
        ASSERT_TRUE(queued.get());
    }
    EXPECT_EQ(TextAt(cache, "/sync/member"), "original");
    EXPECT_EQ(TextAt(cache, "/async"), "original");
}

TEST_F(JsonCacheTest, SettingAPathToAMissingFileCreatesItFromMemory)
{
    JsonCache cache;
    ASSERT_TRUE(cache.Add("/made", Number(1)));
    ::testing::internal::CaptureStdout();
    // With no file at the path, the document in memory is kept and written out, the reverse of
    // what happens when a file exists.
    EXPECT_TRUE(cache.SetFilePath(path));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(" not found, creating file... "), std::string::npos);
    EXPECT_NE(printed.find("File created."), std::string::npos);
    EXPECT_TRUE(cache.IsFileReady());
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"made":1})"));
}

TEST_F(JsonCacheTest, AnExistingFileReplacesTheDocumentAndEveryChangeIsWritten)
{
    WriteText(path, R"({"from":"file"})");
    JsonCache cache;
    ASSERT_TRUE(cache.Add("/memory", Number(1)));
    // The file wins over memory: "/memory" was added before the path was set and is gone
    // afterwards.
    EXPECT_TRUE(cache.SetFilePath(path));
    EXPECT_FALSE(cache.Get("/memory"));
    EXPECT_EQ(TextAt(cache, "/from"), "file");

    // Without a worker the file is written before Add returns, so it can be compared straight away
    // and nothing is left pending.
    ASSERT_TRUE(cache.Add("/next", Number(2)));
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"from":"file","next":2})"));
}

TEST_F(JsonCacheTest, BackupHoldsThePreviousFile)
{
    JsonCache cache;
    cache.EnableBackup();
    ASSERT_TRUE(cache.SetFilePath(path));
    ASSERT_TRUE(cache.Add("/first", Number(1)));
    // Taken between the two changes, because the second write turns exactly these bytes into the
    // backup.
    const std::string afterFirst = ReadText(path);
    ASSERT_TRUE(cache.Add("/second", Number(2)));
    EXPECT_EQ(ReadText(path + ".bak"), afterFirst);
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"first":1,"second":2})"));
}

// Makes a write fail by lowering the process's file size limit, then checks that file, backup and
// pending state survive until a later Save succeeds.
TEST_F(JsonCacheTest, AFailedWriteLosesNeitherTheFileNorTheBackupAndIsRetried)
{
    JsonCache cache;
    cache.EnableBackup();
    ASSERT_TRUE(cache.SetFilePath(path));
    ASSERT_TRUE(cache.Add("/first", Number(1)));
    ASSERT_TRUE(cache.Add("/second", Number(2)));
    const std::string file = ReadText(path);
    {
        // The backup copy still fits, the new file does not.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call fails instead and the cache can deal with it.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        // Ten bytes above the current size lets a copy of the old file through, while a document
        // with 500 more characters cannot fit. Only the soft limit is lowered, so it can be raised
        // again.
        limit.rlim_cur = file.size() + 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        // The result speaks for the change in memory, so it is true although the write fails. The
        // value refers to a temporary string that lives only until this statement ends.
        EXPECT_TRUE(cache.Add("/big", rapidjson::Value(std::string(500, 'x').c_str(), 500)));
        // The limit applies to the whole process and has to be restored before anything else
        // writes a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(ReadText(path), file);
    EXPECT_TRUE(FileDocument(path + ".bak") == Parsed(file));

    // The next save writes what the failed one could not.
    EXPECT_TRUE(cache.Save());
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_TRUE(FileDocument(path).HasMember("big"));
}

TEST_F(JsonCacheTest, AFileThatDoesNotParseIsLoggedAndReplacedByTheNextWrite)
{
    const std::string damaged = R"({"a": )";
    WriteText(path, damaged);
    JsonCache cache;
    cache.EnableBackup();
    // A damaged file does not make SetFilePath fail. It is reported through FileDidNotParse and
    // one log line naming the path, and the file itself stays untouched for now.
    EXPECT_TRUE(cache.SetFilePath(path));
    EXPECT_TRUE(cache.FileDidNotParse());
    EXPECT_FALSE(cache.Get("/a"));
    const auto lines = LinesContaining("does not parse");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos);
    EXPECT_EQ(ReadText(path), damaged);

    ASSERT_TRUE(cache.Add("/fresh", Number(1)));
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"fresh":1})"));
    // The backup keeps the damaged bytes as they were, so their content is still available after
    // the overwrite.
    EXPECT_EQ(ReadText(path + ".bak"), damaged);
}

TEST_F(JsonCacheTest, AfterARecoveryTheCacheServesTheNewFile)
{
    WriteText(path, R"({"BrenikProfile":{"Level1":{"value":"stale"}}})");
    JsonCache cache;
    ASSERT_TRUE(cache.SetFilePath(path));
    ASSERT_EQ(TextAt(cache, "/BrenikProfile/Level1/value"), "stale");

    // The owner puts a new file in place, as a recovery does.
    fs::rename(path, path + ".corrupted");
    WriteText(path, R"({"BrenikProfile":{"Level1":{"value":"default"}}})");
    // The cache does not notice a swapped file by itself in this test; Reload is what takes over
    // the new content.
    EXPECT_TRUE(cache.Reload());
    EXPECT_EQ(TextAt(cache, "/BrenikProfile/Level1/value"), "default");

    // A replacement that does not parse, or is gone, keeps what the cache holds.
    WriteText(path, "{broken");
    EXPECT_FALSE(cache.Reload());
    EXPECT_EQ(TextAt(cache, "/BrenikProfile/Level1/value"), "default");
    fs::remove(path);
    EXPECT_FALSE(cache.Reload());
    EXPECT_EQ(TextAt(cache, "/BrenikProfile/Level1/value"), "default");
    // One line for each failed Reload: the file that does not parse and the file that is gone.
    EXPECT_EQ(LinesContaining("the document in memory is kept").size(), 2u);

    // Or the owner hands the document over itself.
    ASSERT_TRUE(cache.ReplaceDocument(Parsed(R"({"BrenikProfile":{"Level1":{"value":"given"}}})")));
    EXPECT_EQ(TextAt(cache, "/BrenikProfile/Level1/value"), "given");
    // ReplaceDocument writes as well, which brings back the file removed above.
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"BrenikProfile":{"Level1":{"value":"given"}}})"));
}

TEST_F(JsonCacheTest, AsyncFormsWithoutAWorkerDoNothing)
{
    JsonCache cache;
    rapidjson::Document out;
    // Each call must return a future that already holds false. One that nobody completes would
    // block its caller forever.
    std::future<bool> results[] = {cache.AsyncAdd("/a", Number(1)), cache.AsyncSet("/a", Number(1)),
                                   cache.AsyncGet("/a", out), cache.AsyncRemove("/a"),
                                   cache.AsyncAppend("/a", Number(1))};
    for (std::future<bool>& result : results) {
        // Waiting for zero seconds tells a ready future from a pending one, so a missing answer
        // fails the test here instead of hanging in get().
        ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_FALSE(result.get());
    }
    EXPECT_FALSE(cache.Get("/a"));
}

TEST_F(JsonCacheTest, AsyncFormsRunInOrderOnTheWorker)
{
    JsonCache cache;
    cache.StartWorker();
    // The worker writes into this document, so it must outlive the task and is read only after
    // that task's future has answered.
    rapidjson::Document seen;
    std::future<bool> add = cache.AsyncAdd("/n", Number(1));
    std::future<bool> set = cache.AsyncSet("/n", Number(2));
    std::future<bool> get = cache.AsyncGet("/n", seen);
    std::future<bool> remove = cache.AsyncRemove("/n");
    // Passing nullptr asks only whether the location exists. Queued after the removal, it has to
    // answer false, while the Get before it still saw 2.
    std::future<bool> gone = cache.AsyncGet("/n", nullptr);
    EXPECT_TRUE(add.get());
    EXPECT_TRUE(set.get());
    EXPECT_TRUE(get.get());
    EXPECT_EQ(seen.GetInt(), 2);
    EXPECT_TRUE(remove.get());
    EXPECT_FALSE(gone.get());
}

TEST_F(JsonCacheTest, ABurstOfQueuedChangesIsWrittenLessOftenThanChanged)
{
    JsonCache cache;
    ASSERT_TRUE(cache.SetFilePath(path));
    // Set needs an existing value, so the location is created before the burst starts.
    ASSERT_TRUE(cache.Add("/n", Number(0)));
    cache.StartWorker();
    constexpr int kChanges = 40;
    ::testing::internal::CaptureStdout();
    std::vector<std::future<bool>> results;
    for (int i = 1; i <= kChanges; ++i)
        results.push_back(cache.AsyncSet("/n", Number(i)));
    for (std::future<bool>& result : results)
        EXPECT_TRUE(result.get());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Each write is one "saving to" line; tasks that found others waiting wrote nothing.
    EXPECT_LT(Occurrences(printed, "saving to " + path), static_cast<size_t>(kChanges));
    // Checked right after the last answer, so the task that ends the burst must have saved before
    // completing its future. How many writes came earlier depends on timing, hence the bound of
    // fewer than 40.
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"n":40})"));
}

TEST_F(JsonCacheTest, ChangesStillQueuedAtTheEndAreWritten)
{
    // Declared outside the block so that the futures outlive the cache, whose destruction has to
    // finish the queue.
    std::vector<std::future<bool>> results;
    {
        JsonCache cache;
        ASSERT_TRUE(cache.SetFilePath(path));
        cache.StartWorker();
        for (int i = 0; i < 200; ++i)
            results.push_back(cache.AsyncAdd("/e" + std::to_string(i), Number(i)));
    }
    // Every waiter got its answer rather than a broken promise.
    for (std::future<bool>& result : results)
        EXPECT_TRUE(result.get());
    // Read only after the cache is gone, so the file shows what destruction left behind.
    const rapidjson::Document saved = FileDocument(path);
    ASSERT_TRUE(saved.IsObject());
    EXPECT_EQ(saved.MemberCount(), 200u);
    EXPECT_EQ(saved["e199"].GetInt(), 199);
}

TEST_F(JsonCacheTest, StoppingTheWorkerRunsWhatItHadQueued)
{
    JsonCache cache;
    ASSERT_TRUE(cache.SetFilePath(path));
    cache.StartWorker();
    std::vector<std::future<bool>> results;
    for (int i = 0; i < 50; ++i)
        results.push_back(cache.AsyncAdd("/e" + std::to_string(i), Number(i)));
    cache.StartWorker(); // replaces the worker: the old one finishes first
    results.push_back(cache.AsyncAdd("/after", Number(1)));
    // Returns only when the queue has run dry, so the futures and the file below are final.
    cache.StopWorker();
    EXPECT_FALSE(cache.HasWorker());
    for (std::future<bool>& result : results)
        EXPECT_TRUE(result.get());
    EXPECT_FALSE(cache.IsDirty());
    // Fifty entries from the first worker and "/after" from the second.
    EXPECT_EQ(FileDocument(path).MemberCount(), 51u);
}

TEST_F(JsonCacheTest, EveryWriteOfManyThreadsSurvivesAReload)
{
    constexpr int kThreads = 8;
    constexpr int kEntries = 40;
    {
        // The block ends the cache before the file is read again, so only what reached the disk
        // counts.
        JsonCache cache;
        cache.EnableBackup();
        ASSERT_TRUE(cache.SetFilePath(path));
        cache.StartWorker();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&cache, t] {
                for (int e = 0; e < kEntries; ++e) {
                    // The entry's name contains a slash, as in "T3/17". A JSON pointer writes that
                    // slash as ~1, otherwise the name would split into two levels.
                    const std::string entry = MakeJsonPointer({"BrenikProfile", "T" + std::to_string(t) + "/" +
                                                                                    std::to_string(e)});
                    // Distinct for each entry, since e stays below 1000: thread 3, entry 17 gives
                    // 3017. A value that landed in the wrong place would be recognised.
                    const std::string text = std::to_string(t * 1000 + e);
                    // Asynchronous and direct writes from the same threads.
                    if (e % 2 == 0) {
                        // Waiting for the Add before queuing the Set lets each step be checked,
                        // and keeps the referenced text alive meanwhile.
                        EXPECT_TRUE(cache.AsyncAdd(entry + "/value", TextRef("first")).get());
                        EXPECT_TRUE(cache.AsyncSet(entry + "/value", TextRef(text)).get());
                    } else {
                        EXPECT_TRUE(cache.Add(entry + "/value", TextRef("first")));
                        EXPECT_TRUE(cache.Set(entry + "/value", TextRef(text)));
                    }
                }
            });
        }
        // The threads hold a reference to the cache and must be joined before it goes out of
        // scope.
        for (std::thread& thread : threads)
            thread.join();
    }
    JsonCache reloaded;
    ASSERT_TRUE(reloaded.SetFilePath(path));
    for (int t = 0; t < kThreads; ++t) {
        for (int e = 0; e < kEntries; ++e) {
            const std::string entry =
                MakeJsonPointer({"BrenikProfile", "T" + std::to_string(t) + "/" + std::to_string(e), "value"});
            EXPECT_EQ(TextAt(reloaded, entry), std::to_string(t * 1000 + e)) << entry;
        }
    }
}

TEST_F(JsonCacheTest, AForcedWriteThroughDirtyAndPath)
{
    JsonCache cache;
    ASSERT_TRUE(cache.SetFilePath(path));
    ASSERT_TRUE(cache.Add("/a", Number(1)));
    fs::remove(path);
    EXPECT_TRUE(cache.Save()); // nothing pending: nothing written
    EXPECT_FALSE(fs::exists(path));
    cache.SetPath(path);
    // Marks the document as pending although nothing changed, which is what makes the next Save
    // write the removed file again.
    cache.SetDirty();
    EXPECT_TRUE(cache.Save());
    EXPECT_TRUE(FileDocument(path) == Parsed(R"({"a":1})"));
}

} // namespace
