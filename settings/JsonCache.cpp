#include "settings/JsonCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include <rapidjson/pointer.h>

#include "foundation/Diagnostics.h"
#include "settings/JSONObject.h"
#include "settings/JsonFiles.h"
#include "settings/LockedField.h"

namespace {

// Creating the location may add levels but must never turn a value that is there
// into another kind: rapidjson's creation would replace a text or number in the
// way by an object, or an array by an object, and lose what it held.
bool CreatesOnlyNewLevels(const rapidjson::Pointer& pointer, const rapidjson::Value& root)
{
    const rapidjson::Value* value = &root;
    const rapidjson::Pointer::Token* tokens = pointer.GetTokens();
    for (size_t i = 0; i < pointer.GetTokenCount(); ++i) {
        const rapidjson::Pointer::Token& token = tokens[i];
        if (value->IsNull())
            return true;
        if (value->IsObject()) {
            const auto member = value->FindMember(rapidjson::StringRef(token.name, token.length));
            if (member == value->MemberEnd())
                return true;
            value = &member->value;
        } else if (value->IsArray()) {
            if (token.length == 1 && token.name[0] == '-')
                return true;
            if (token.index == rapidjson::kPointerInvalidIndex)
                return false;
            if (token.index >= value->Size())
                return true;
            value = &(*value)[token.index];
        } else {
            return false;
        }
    }
    return true;
}

bool ParsePointer(const std::string& text, rapidjson::Pointer& pointer, const char* operation)
{
    pointer = rapidjson::Pointer(text.c_str(), text.size());
    if (pointer.IsValid())
        return true;
    DIAG_LOG(DF_FILES, DL_WARNING, 0, "JsonCache::%s: \"%s\" is not a valid JSON pointer", operation, text.c_str());
    return false;
}

// The pointer of an entry operation: never the empty pointer, the whole document.
bool ParseEntryPointer(const std::string& text, rapidjson::Pointer& pointer, const char* operation)
{
    return !text.empty() && ParsePointer(text, pointer, operation);
}

// Whether the pointer's missing levels may be created, with the log line when not.
bool MayCreate(const rapidjson::Pointer& pointer, const rapidjson::Value& root, const std::string& text,
               const char* operation)
{
    if (CreatesOnlyNewLevels(pointer, root))
        return true;
    DIAG_LOG(DF_FILES, DL_WARNING, 0, "JsonCache::%s: a value of another kind stands in the way of %s", operation,
             text.c_str());
    return false;
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

JsonCache::JsonCache() { m_document.SetObject(); }

JsonCache::~JsonCache()
{
    // Program end: what was queued still runs, and its last task writes.
    ReplaceWorker(nullptr);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_bDirty && m_bFileReady && !m_strFilePath.empty())
        WriteFileLocked();
}

bool JsonCache::Add(const std::string& pointer, const rapidjson::Value& value)
{
    rapidjson::Pointer parsed;
    if (!ParseEntryPointer(pointer, parsed, "Add"))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (parsed.Get(m_document) != nullptr)
        return false;
    if (!MayCreate(parsed, m_document, pointer, "Add"))
        return false;
    parsed.Create(m_document, m_document.GetAllocator()) = CopyInLocked(value);
    return ChangedLocked();
}

bool JsonCache::Get(const std::string& pointer, rapidjson::Document* out)
{
    rapidjson::Pointer parsed;
    if (!ParseEntryPointer(pointer, parsed, "Get"))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    SaveLocked();
    const rapidjson::Value* found = parsed.Get(m_document);
    if (found == nullptr)
        return false;
    if (out != nullptr)
        JSONObject::CopyValue(*out, *found, out->GetAllocator());
    return true;
}

bool JsonCache::Set(const std::string& pointer, const rapidjson::Value& value)
{
    rapidjson::Pointer parsed;
    if (!ParseEntryPointer(pointer, parsed, "Set"))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    rapidjson::Value* found = parsed.Get(m_document);
    if (found == nullptr)
        return false;
    // The same value again changes nothing, and rewrites no file.
    if (*found == value) {
        SaveLocked();
        return true;
    }
    // Copied before the assignment, so a value taken from inside the target survives.
    rapidjson::Value copy = CopyInLocked(value);
    *found = copy;
    return ChangedLocked();
}

bool JsonCache::Remove(const std::string& pointer)
{
    rapidjson::Pointer parsed;
    if (!ParseEntryPointer(pointer, parsed, "Remove"))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!parsed.Erase(m_document))
        return false;
    return ChangedLocked();
}

bool JsonCache::Append(const std::string& pointer, const rapidjson::Value& value)
{
    rapidjson::Pointer parsed;
    if (!ParsePointer(pointer, parsed, "Append"))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    rapidjson::Value* target = parsed.Get(m_document);
    if (target == nullptr) {
        if (!MayCreate(parsed, m_document, pointer, "Append"))
            return false;
        parsed.Create(m_document, m_document.GetAllocator()).SetArray();
        target = parsed.Get(m_document);
    }
    if (target == nullptr || !target->IsArray()) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "JsonCache::Append: %s holds no array", pointer.c_str());
        return false;
    }
    rapidjson::Value copy = CopyInLocked(value);
    target->PushBack(copy, m_document.GetAllocator());
    return ChangedLocked();
}

std::future<bool> JsonCache::Submit(std::function<bool()> work)
{
    std::lock_guard<std::mutex> guard(m_workerMutex);
    if (!m_pWorker) {
        std::promise<bool> none;
        none.set_value(false);
        return none.get_future();
    }
    JsonWorker::Task task(std::move(work));
    std::future<bool> result = task.get_future();
    m_pWorker->Enqueue(std::move(task));
    return result;
}

namespace {
// The task owns its value (every text copied, as the caller's value may refer to
// texts that die when the call returns), so the caller may let its own go at once.
std::shared_ptr<rapidjson::Document> OwnedCopy(const rapidjson::Value& value)
{
    auto copy = std::make_shared<rapidjson::Document>();
    JSONObject::CopyValue(*copy, value, copy->GetAllocator());
    return copy;
}
} // namespace

std::future<bool> JsonCache::AsyncAdd(const std::string& pointer, const rapidjson::Value& value)
{
    auto copy = OwnedCopy(value);
    return Submit([this, pointer, copy] { return Add(pointer, *copy); });
}

std::future<bool> JsonCache::AsyncGet(const std::string& pointer, rapidjson::Document& out)
{
    return AsyncGet(pointer, &out);
}

std::future<bool> JsonCache::AsyncGet(const std::string& pointer, rapidjson::Document* out)
{
    return Submit([this, pointer, out] { return Get(pointer, out); });
}

std::future<bool> JsonCache::AsyncSet(const std::string& pointer, const rapidjson::Value& value)
{
    auto copy = OwnedCopy(value);
    return Submit([this, pointer, copy] { return Set(pointer, *copy); });
}

std::future<bool> JsonCache::AsyncRemove(const std::string& pointer)
{
    return Submit([this, pointer] { return Remove(pointer); });
}

std::future<bool> JsonCache::AsyncAppend(const std::string& pointer, const rapidjson::Value& value)
{
    auto copy = OwnedCopy(value);
    return Submit([this, pointer, copy] { return Append(pointer, *copy); });
}

bool JsonCache::SetFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_strFilePath = path;
    return SaveLocked();
}

std::string JsonCache::GetFilePath() const
{
    return ReadLocked(m_mutex, m_strFilePath);
}

void JsonCache::SetPath(const std::string& path)
{
    WriteLocked(m_mutex, m_strFilePath, path);
}

void JsonCache::SetDirty(bool dirty)
{
    WriteLocked(m_mutex, m_bDirty, dirty);
}

bool JsonCache::IsDirty() const
{
    return ReadLocked(m_mutex, m_bDirty);
}

bool JsonCache::IsFileReady() const
{
    return ReadLocked(m_mutex, m_bFileReady);
}

bool JsonCache::FileDidNotParse() const
{
    return ReadLocked(m_mutex, m_bDidNotParse);
}

void JsonCache::EnableBackup()
{
    WriteLocked(m_mutex, m_bBackup, true);
}

bool JsonCache::IsBackupEnabled() const
{
    return ReadLocked(m_mutex, m_bBackup);
}

void JsonCache::SetOwnerOnly(bool ownerOnly)
{
    WriteLocked(m_mutex, m_bOwnerOnly, ownerOnly);
}

bool JsonCache::IsOwnerOnly() const
{
    return ReadLocked(m_mutex, m_bOwnerOnly);
}

void JsonCache::ReplaceWorker(std::unique_ptr<JsonWorker> next)
{
    {
        std::lock_guard<std::mutex> guard(m_workerMutex);
        if (m_pWorker && m_pWorker->IsWorkerThread()) {
            // A task cannot wait for its own thread to end.
            ReportAssert("JsonCache", __LINE__);
            return;
        }
        std::swap(m_pWorker, next);
    }
    next.reset();
}

void JsonCache::StartWorker() { ReplaceWorker(std::make_unique<JsonWorker>()); }

void JsonCache::StopWorker() { ReplaceWorker(nullptr); }

bool JsonCache::HasWorker() const
{
    std::lock_guard<std::mutex> guard(m_workerMutex);
    return m_pWorker != nullptr;
}

size_t JsonCache::QueuedTasks() const
{
    std::lock_guard<std::mutex> guard(m_workerMutex);
    return m_pWorker ? m_pWorker->QueuedCount() : 0;
}

void JsonCache::HoldWrites()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_holds;
}

bool JsonCache::ReleaseWrites()
{
    auto ran = std::make_shared<bool>(false);
    const auto release = [this, ran] {
        *ran = true;
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_holds > 0)
            --m_holds;
        if (m_holds > 0 || !m_bDirty)
            return true;
        return SaveLocked();
    };
    if (HasWorker()) {
        // Behind the changes still queued, so that they are part of the one write.
        const bool written = Submit(release).get();
        if (*ran)
            return written;
    }
    return release();
}

bool JsonCache::Save()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return SaveLocked();
}

bool JsonCache::WriteFile()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return WriteFileLocked();
}

bool JsonCache::EnsureFile()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return EnsureFileLocked();
}

bool JsonCache::SaveLocked()
{
    if (m_strFilePath.empty())
        return false;
    if (!m_bFileReady && !EnsureFileLocked())
        return false;
    if (m_bDirty) {
        // The task that runs last, or the last release of a hold, writes the burst once.
        if (m_holds > 0 || QueuedTasks() > 0)
            return false;
        if (!WriteFileLocked())
            return false;
    }
    return true;
}

bool JsonCache::EnsureFileLocked()
{
    rapidjson::Document loaded;
    if (JSONObject::LoadFile(m_strFilePath, loaded)) {
        m_bDidNotParse = loaded.HasParseError();
        // A file that does not parse leaves the document as it was; the next
        // write replaces the file.
        if (!m_bDidNotParse)
            m_document.Swap(loaded);
        m_bFileReady = true;
        return true;
    }
    if (PathExists(m_strFilePath)) {
        // There but unreadable: replacing it would lose what it holds.
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JsonCache: %s exists but cannot be read; it is left as it is",
                 m_strFilePath.c_str());
        return false;
    }
    std::printf("%s not found, creating file... ", m_strFilePath.c_str());
    if (!JSONObject::SaveFile(m_strFilePath, m_document, m_bOwnerOnly))
        return false;
    rapidjson::Document created;
    if (!JSONObject::LoadFile(m_strFilePath, created) || created.HasParseError())
        return false;
    m_document.Swap(created);
    std::printf("File created.\n");
    m_bDidNotParse = false;
    m_bFileReady = true;
    return true;
}

bool JsonCache::WriteFileLocked()
{
    if (!m_bDirty)
        return true;
    const std::string backupPath = m_strFilePath + ".bak";
    try {
        if (m_bBackup)
            BackupFile(backupPath);
        if (!JSONObject::SaveFile(m_strFilePath, m_document, m_bOwnerOnly))
            return false;
        m_bDirty = false;
        return true;
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "%s", error.what());
        ExceptionHandler(backupPath);
        return false;
    }
}

bool JsonCache::BackupFile(const std::string& backupPath)
{
    // A copy, not a rename: the file stays in place until its replacement is
    // complete, and the old backup until the new one is.
    std::string text;
    if (!JSONObject::ReadWholeFile(m_strFilePath, text) ||
        !JSONObject::WriteFileReplacing(backupPath, text, m_bOwnerOnly)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "JsonCache:ExceptionHandler(): Can't rename current file to temporary backup file. Reason: %u",
                 static_cast<unsigned>(errno));
        return false;
    }
    struct stat info {};
    if (!m_bOwnerOnly && ::stat(m_strFilePath.c_str(), &info) == 0)
        ::chmod(backupPath.c_str(), info.st_mode & 07777);
    return true;
}

bool JsonCache::ExceptionHandler(const std::string& backupPath)
{
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "JsonCache:ExceptionHandler(): Exception occurred while writing file!");
    // Saves never truncate the file in place, so it is normally still whole; the
    // backup is put back only over a file that is missing or broken, and is kept.
    rapidjson::Document current;
    if (JSONObject::LoadFile(m_strFilePath, current) && !current.HasParseError())
        return true;
    std::string text;
    if (JSONObject::ReadWholeFile(backupPath, text) && JSONObject::WriteFileReplacing(m_strFilePath, text, m_bOwnerOnly)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "JsonCache:ExceptionHandler(): Backup restored");
        return true;
    }
    DIAG_LOG(DF_INFO, DL_ERROR, 0,
             "JsonCache:ExceptionHandler(): An error as occured while saving data to file. A backup restore was "
             "attempted but failed.");
    return false;
}

bool JsonCache::Reload()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_strFilePath.empty())
        return false;
    rapidjson::Document loaded;
    if (!JSONObject::LoadFile(m_strFilePath, loaded)) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JsonCache::Reload: %s cannot be read; the document in memory is kept",
                 m_strFilePath.c_str());
        return false;
    }
    if (loaded.HasParseError()) {
        m_bDidNotParse = true;
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JsonCache::Reload: %s does not parse; the document in memory is kept",
                 m_strFilePath.c_str());
        return false;
    }
    m_document.Swap(loaded);
    m_bDidNotParse = false;
    m_bDirty = false;
    m_bFileReady = true;
    return true;
}

void JsonCache::SetDocument(const rapidjson::Value& root)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    SwapInLocked(root);
}

bool JsonCache::SaveWithoutBackup()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const bool backup = m_bBackup;
    m_bBackup = false;
    const bool saved = SaveLocked();
    m_bBackup = backup;
    return saved;
}

bool JsonCache::ReplaceDocument(const rapidjson::Value& root)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    SwapInLocked(root);
    SaveLocked();
    return true;
}

void JsonCache::SwapInLocked(const rapidjson::Value& root)
{
    rapidjson::Document replacement;
    JSONObject::CopyValue(replacement, root, replacement.GetAllocator());
    m_document.Swap(replacement);
    m_bDirty = true;
    // The new document is the truth now: the file must not be read over it.
    if (!m_strFilePath.empty())
        m_bFileReady = true;
}

rapidjson::Value JsonCache::CopyInLocked(const rapidjson::Value& value)
{
    rapidjson::Value copy;
    JSONObject::CopyValue(copy, value, m_document.GetAllocator());
    return copy;
}

bool JsonCache::ChangedLocked()
{
    m_bDirty = true;
    SaveLocked();
    return true;
}
