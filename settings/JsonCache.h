#pragma once
// One JSON document bound to one file. Callers read and change it by JSON pointer
// (rapidjson's pointer syntax; build pointers from names with MakeJsonPointer, so
// that "/" and "~" in a name are escaped). After every change the file is written
// again, keeping the previous file as path + ".bak" when backups are on. All
// access goes through one mutex. With a worker started, the Async forms run on its
// thread in the order asked, and while further tasks wait the file is not written,
// so a burst of changes costs one write.
//
// Values are deep-copied in and out: a caller builds its value with its own
// allocator (or as a constant-string reference) and never touches the cache's.
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

#include "settings/JsonPointer.h"
#include "settings/JsonWorker.h"

class JsonCache {
public:
    JsonCache();
    // Runs the tasks still queued on the worker and writes a change still pending.
    ~JsonCache();
    JsonCache(const JsonCache&) = delete;
    JsonCache& operator=(const JsonCache&) = delete;

    // Synchronous operations. Add, Get, Set and Remove answer false for an empty
    // pointer (the root may not be named), and every operation answers false for
    // a pointer text that is not a valid JSON pointer.
    //
    // Creates the location (missing levels as objects for names, arrays for
    // indexes) and stores a copy; false, nothing changed, when it exists.
    bool Add(const std::string& pointer, const rapidjson::Value& value);
    // True when the location exists; out, when given, becomes a copy of it.
    bool Get(const std::string& pointer, rapidjson::Document* out = nullptr);
    bool Get(const std::string& pointer, rapidjson::Document& out) { return Get(pointer, &out); }
    // Replaces an existing location by a copy; false, nothing changed, when absent.
    bool Set(const std::string& pointer, const rapidjson::Value& value);
    // Erases an object member (the others keep their order) or an array element.
    bool Remove(const std::string& pointer);
    // Appends a copy to the array at the location, creating an empty array there
    // first when absent; false when the location holds something else.
    bool Append(const std::string& pointer, const rapidjson::Value& value);

    // Asynchronous forms: without a worker the future is ready and false, and
    // nothing is done. The pointer and the value are copied into the task; only
    // the out document of AsyncGet must live until the future is ready.
    std::future<bool> AsyncAdd(const std::string& pointer, const rapidjson::Value& value);
    std::future<bool> AsyncGet(const std::string& pointer, rapidjson::Document& out);
    std::future<bool> AsyncGet(const std::string& pointer, rapidjson::Document* out);
    std::future<bool> AsyncSet(const std::string& pointer, const rapidjson::Value& value);
    std::future<bool> AsyncRemove(const std::string& pointer);
    std::future<bool> AsyncAppend(const std::string& pointer, const rapidjson::Value& value);

    // Stores the path and answers Save().
    bool SetFilePath(const std::string& path);
    std::string GetFilePath() const;
    // Stores the path without loading or writing anything (the owner's forced write:
    // SetPath, SetDirty, then Save).
    void SetPath(const std::string& path);
    void SetDirty(bool dirty = true);
    bool IsDirty() const;
    bool IsFileReady() const;
    // True when the last read of the file found text that did not parse (the
    // document was kept as it was).
    bool FileDidNotParse() const;

    // A burst of changes that is written once: while a hold is on, changes and
    // forced saves stay pending; the last release writes what changed, and nothing
    // when nothing did. Holds nest. The release waits for the tasks queued before it.
    void HoldWrites();
    // False when the write failed; true when it was made, was not needed or is
    // left to a hold still on.
    bool ReleaseWrites();

    void EnableBackup();
    bool IsBackupEnabled() const;
    // The file holds secrets: it, its backup and its temporary copies are
    // written readable by their owner only.
    void SetOwnerOnly(bool ownerOnly);
    bool IsOwnerOnly() const;

    // A new worker, replacing (after running its queued tasks) any previous one.
    void StartWorker();
    // Runs the worker's queued tasks, then stops and destroys it.
    void StopWorker();
    bool HasWorker() const;

    // Loads or creates the file when it is not ready yet and writes pending
    // changes; false without a path, when the file cannot be loaded or created,
    // when the write failed, or when the write was left to a task still queued.
    bool Save();

    // After the owner replaced the file (a recovery), reads it again: the parsed
    // file becomes the document and pending changes are dropped. A file that
    // cannot be opened or does not parse leaves the document as it was (logged)
    // and answers false.
    bool Reload();
    // Replaces the whole document by a copy of root and writes it.
    bool ReplaceDocument(const rapidjson::Value& root);
    // Replaces the whole document by a copy of root without writing it; the
    // owner writes it with SaveWithoutBackup.
    void SetDocument(const rapidjson::Value& root);
    // Save, making no backup of this write (the owner has made its own).
    bool SaveWithoutBackup();

    // The steps of Save, for an owner that holds no lock of the cache; each takes
    // the mutex.
    bool WriteFile();
    bool EnsureFile();

private:
    bool SaveLocked();
    // The document replaced by a copy of root, marked changed (not written).
    void SwapInLocked(const rapidjson::Value& root);
    // A copy of value in the document's allocator.
    rapidjson::Value CopyInLocked(const rapidjson::Value& value);
    // A change made: marked, and written when nothing holds or queues writes.
    bool ChangedLocked();
    bool WriteFileLocked();
    bool EnsureFileLocked();
    bool BackupFile(const std::string& backupPath);
    bool ExceptionHandler(const std::string& backupPath);
    std::future<bool> Submit(std::function<bool()> work);
    // Swaps the worker and lets the old one finish its queue outside every lock
    // of the cache (its tasks take the cache's mutex).
    void ReplaceWorker(std::unique_ptr<JsonWorker> next);
    size_t QueuedTasks() const;

    rapidjson::Document m_document;
    std::string m_strFilePath;
    bool m_bDirty = false;
    bool m_bFileReady = false;
    bool m_bBackup = false;
    bool m_bDidNotParse = false;
    bool m_bOwnerOnly = false;
    int m_holds = 0;
    mutable std::mutex m_mutex;
    // Guards the worker pointer only; where both are held m_mutex comes first.
    mutable std::mutex m_workerMutex;
    std::unique_ptr<JsonWorker> m_pWorker;
};
