// The notification files: each run appends what it accepts to a file of its own,
// named by the moment the run started, in the "Notifications" folder of the
// user's repository, and rewrites it when a record is marked handled.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <exception>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/JsonKeyNames.h"
#include "platform/TimeFormat.h"
#include "settings/JsonFiles.h"
#include "settings/JsonPointer.h"
#include "settings/LegacyProfile.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"

namespace {

// The member names, in the order of the file's objects.
const char* const kRootMember = kUserNotificationKeys[0];
// StoredToJson hands these pointers to rapidjson without copying the text, so the names must
// outlive each document built from them. JsonToStored looks up the same names, which keeps writing
// and reading in step.
const char* const kSequence = kUserNotificationKeys[1];
const char* const kTimestamp = kUserNotificationKeys[2];
const char* const kMessage = kUserNotificationKeys[3];
const char* const kHandled = kUserNotificationKeys[4];
const char* const kHandledTimestamp = kUserNotificationKeys[5];
const char* const kSource = kUserNotificationKeys[6];
const char* const kType = kUserNotificationKeys[7];
const char* const kSeverity = kUserNotificationKeys[8];

// Builds one entry of the file's list. Message and Source are copied into the allocator, so the
// result doesn't depend on the record afterwards. The allocator must belong to the document that
// receives the value, because the copied texts live exactly as long as it does.
rapidjson::Value StoredToJson(const StoredUserNotification& stored, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember(rapidjson::StringRef(kSequence), rapidjson::Value(stored.Sequence), allocator);
    object.AddMember(rapidjson::StringRef(kTimestamp), rapidjson::Value(stored.Timestamp), allocator);
    object.AddMember(rapidjson::StringRef(kMessage), rapidjson::Value(stored.Message, allocator), allocator);
    object.AddMember(rapidjson::StringRef(kHandled), rapidjson::Value(stored.Handled), allocator);
    object.AddMember(rapidjson::StringRef(kHandledTimestamp), rapidjson::Value(stored.HandledTimestamp), allocator);
    object.AddMember(rapidjson::StringRef(kSource), rapidjson::Value(stored.Source, allocator), allocator);
    object.AddMember(rapidjson::StringRef(kType), rapidjson::Value(stored.Type), allocator);
    object.AddMember(rapidjson::StringRef(kSeverity), rapidjson::Value(stored.Severity), allocator);
    return object;
}

// Null when the member is absent. The caller must pass a JSON object, since FindMember requires
// one. The pointer leads into the document and holds only while that document is unchanged.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

// A number, or a decimal text holding one: every leaf of a converted legacy file is a text.
bool ReadNumber(const rapidjson::Value& object, const char* name, int64_t low, int64_t high, int64_t& out)
{
    const rapidjson::Value* value = Member(object, name);
    if (value == nullptr)
        return false;
    // A JSON number with a fraction part, even 1.0, is not an Int64 and is refused below, as are
    // booleans and null.
    if (value->IsInt64()) {
        out = value->GetInt64();
    } else if (value->IsString() && value->GetStringLength() > 0) {
        const char* text = value->GetString();
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old error would otherwise
        // reject a good number.
        errno = 0;
        out = std::strtoll(text, &end, 10);
        // The whole text must be used up: "12" gives 12, while "12a" stops after two characters
        // and fails. An overflowing text fails through errno.
        if (errno != 0 || end != text + value->GetStringLength())
            return false;
    } else {
        return false;
    }
    // The value has already been written to out when the range check fails, so callers read into a
    // local and copy it only on success.
    return out >= low && out <= high;
}

bool ReadInt(const rapidjson::Value& object, const char* name, int32_t& out)
{
    int64_t number = 0;
    if (!ReadNumber(object, name, INT32_MIN, INT32_MAX, number))
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

// The limits make the narrowing cast lossless: 4294967295 is accepted, while -1 and 4294967296 are
// refused instead of wrapping.
bool ReadUint(const rapidjson::Value& object, const char* name, uint32_t& out)
{
    int64_t number = 0;
    if (!ReadNumber(object, name, 0, UINT32_MAX, number))
        return false;
    out = static_cast<uint32_t>(number);
    return true;
}

bool ReadText(const rapidjson::Value& object, const char* name, std::string& out)
{
    const rapidjson::Value* value = Member(object, name);
    if (value == nullptr || !value->IsString())
        return false;
    // The length is passed along so that a text with an embedded zero character is kept whole.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

// All eight members of the right kinds, or false.
bool JsonToStored(const rapidjson::Value& object, StoredUserNotification& stored)
{
    // IsObject comes first because the member lookups need an object. The chain stops at the first
    // bad member and leaves the earlier ones filled in, so after false the record must not be
    // used.
    return object.IsObject() && ReadInt(object, kSequence, stored.Sequence) &&
           ReadUint(object, kTimestamp, stored.Timestamp) && ReadText(object, kMessage, stored.Message) &&
           ReadUint(object, kHandled, stored.Handled) &&
           ReadUint(object, kHandledTimestamp, stored.HandledTimestamp) &&
           ReadText(object, kSource, stored.Source) && ReadInt(object, kType, stored.Type) &&
           ReadInt(object, kSeverity, stored.Severity);
}

// True for a file as well as a folder. A failing stat counts as absent whatever its reason, a
// denied permission included.
bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Each level of the folder in turn, shortest first; stops at the first level
// that cannot be made for a reason other than its being there already.
void CreateFolderLevels(const std::string& folder)
{
    // Starting at 1 keeps a leading slash from giving an empty level. For "/a/b/" the levels are
    // "/a", "/a/b" and finally "/a/b/", which is already there and passes as EEXIST.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/' && folder[i] != '\\')
            continue;
        const std::string level = folder.substr(0, i);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CUserNotification::MakeFilePath(): Can't create folder %s. Reason: %u",
                     level.c_str(), static_cast<unsigned>(errno));
            return;
        }
    }
}

} // namespace

// Chooses this run's file once: later calls return early because the path is set. When no
// repository is known the path stays empty, so a later call tries again.
void CUserNotification::MakeFilePath()
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::MakeFilePath");
    if (!m_bFileWriting || !m_strFilePath.empty())
        return;
    CUserProfile& profile = GetUserProfile();
    const std::string repository = profile.GetString("Repository Path", profile.GetDefaultRepositoryPath().c_str());
    if (repository.empty()) {
        // Without a repository the folder would land at the top of the file system.
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CUserNotification::MakeFilePath(): no repository folder; notifications are kept in memory only");
        return;
    }
    // The closing slash matters, as the file name is joined straight onto the folder below.
    m_strFolder = repository + "/Notifications/";
    if (!PathExists(m_strFolder))
        CreateFolderLevels(m_strFolder);

    std::tm local {};
    LocalTime32(CurrentTime32(), local);
    const std::string stamp = platform::FormatTimeFields("%d-%m-%Y %Hh%Mm%Ss", local, 64);
    std::string path = m_strFolder + stamp + ".json";
    // A second run started within the same second would otherwise share the file,
    // and its first rewrite would drop the other run's records.
    for (unsigned n = 2; PathExists(path) && n < 1000; ++n)
        path = m_strFolder + stamp + " (" + std::to_string(n) + ").json";
    m_strFilePath = path;

    m_cache.EnableBackup();
    m_cache.SetFilePath(m_strFilePath);
    // Records accepted before the path was known are already in m_Stored, and this writes them
    // out. No current file exists yet, so the rename inside BackupFile fails and is logged, and
    // the save goes ahead regardless.
    RewriteFileLocked();
}

std::string CUserNotification::GetNotificationsFolder() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetNotificationsFolder");
    return m_strFolder;
}

std::string CUserNotification::GetFilePath() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetFilePath");
    return m_strFilePath;
}

// Keeps the record in m_Stored as well as handing it to the cache, because a later rewrite builds
// the whole file from m_Stored; a record missing there would vanish from the file at the next
// rewrite.
bool CUserNotification::AppendToFile(const StoredUserNotification& stored)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::AppendToFile");
    m_Stored.push_back(stored);
    rapidjson::Document object;
    // The document takes over the value by a move, and its own allocator holds the copied texts,
    // so they stay valid for the Append call.
    static_cast<rapidjson::Value&>(object) = StoredToJson(stored, object.GetAllocator());
    return m_cache.Append(MakeJsonPointer({kRootMember}), object);
}

// Carries the handled state of one live record over to its stored twin and rewrites the file. An
// index past the end changes no record, but the file is still rewritten. The result tells whether
// the save succeeded.
bool CUserNotification::UpdateFile(size_t index)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::UpdateFile");
    if (index < m_Notifications.size()) {
        const UserNotification& live = m_Notifications[index];
        for (StoredUserNotification& stored : m_Stored) {
            // A record's sequence number is its position in m_Notifications, which is what pairs
            // the two lists. The sign test comes first because -1 cast to size_t would become a
            // huge number.
            if (stored.Sequence >= 0 && static_cast<size_t>(stored.Sequence) == index) {
                stored.Handled = live.Handled;
                stored.HandledTimestamp = live.HandledTimestamp;
                break;
            }
        }
    }
    return RewriteFileLocked();
}

// The caller holds the store lock. The order is: new document into the cache, current file renamed
// to the backup, new file written. Exceptions end here and come out as false, after the backup has
// been put back.
bool CUserNotification::RewriteFileLocked()
{
    const std::string backupPath = m_strFilePath + ".bak";
    bool saved = false;
    try {
        // With no stored records the cache keeps whatever document it has.
        if (!m_Stored.empty()) {
            rapidjson::Document root;
            root.SetObject();
            rapidjson::Value list(rapidjson::kArrayType);
            for (const StoredUserNotification& stored : m_Stored)
                list.PushBack(StoredToJson(stored, root.GetAllocator()), root.GetAllocator());
            // AddMember moves the list into the root, so list is empty afterwards.
            root.AddMember(rapidjson::StringRef(kRootMember), list, root.GetAllocator());
            m_cache.SetDocument(root);
        }
        // The result is not looked at: the save is attempted even when there was no current file
        // to rename.
        BackupFile(backupPath);
        m_cache.SetDirty();
        m_cache.SetPath(m_strFilePath);
        // The previous content already sits in the backup made above, so the cache is told to make
        // none itself.
        saved = m_cache.SaveWithoutBackup();
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "%s", error.what());
        saved = false;
    } catch (...) {
        saved = false;
    }
    // A write that failed without throwing has left the current file renamed
    // away too: the backup is put back in both cases.
    if (!saved)
        ExceptionHandler(backupPath);
    return saved;
}

bool CUserNotification::BackupFile(const std::string& backupPath)
{
    // The backup of the last successful rewrite is still there and has to go first. ENOENT is the
    // normal case on a first rewrite. Another failure is only logged, and the rename is tried all
    // the same.
    if (std::remove(backupPath.c_str()) != 0 && errno != ENOENT)
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CUserNotification::BackupFile(): Can't remove temporary backup file. Reason: %u",
                 static_cast<unsigned>(errno));
    // From here until the save has finished, the earlier content exists only under the backup
    // name.
    if (std::rename(m_strFilePath.c_str(), backupPath.c_str()) != 0) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CUserNotification::BackupFile(): Can't rename current file to temporary backup file. Reason: %u",
                 static_cast<unsigned>(errno));
        return false;
    }
    return true;
}

bool CUserNotification::ExceptionHandler(const std::string& backupPath)
{
    // Clears away a partly written file. A save that failed before creating one gives ENOENT,
    // which is no error here.
    if (std::remove(m_strFilePath.c_str()) != 0 && errno != ENOENT)
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CUserNotification::ExceptionHandler(): Can't remove corrupted file. Reason: %u",
                 static_cast<unsigned>(errno));
    if (std::rename(backupPath.c_str(), m_strFilePath.c_str()) != 0) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CUserNotification::ExceptionHandler(): An error as occured while saving user data to file. A backup "
                 "restore was attempted but failed. When Tessary restarts default data will be used.");
        return false;
    }
    // The cache's document is the one that failed to be written; the file holds the truth again.
    m_cache.Reload();
    return true;
}

// Adds the records of an older file to m_Loaded; files opened one after another accumulate there.
// False means that the file could not be read or converted, and m_Loaded is then unchanged.
bool CUserNotification::LoadFile(const std::string& path)
{
    try {
        // The extension is cut only when the last dot lies in the file name: "/n/run.xml" gives
        // "/n/run", but "/n.d/run" stays whole. The JSON file is then tried first whichever
        // extension was passed, so a legacy file converted earlier is read from its JSON copy.
        const size_t dot = path.find_last_of('.');
        const size_t slash = path.find_last_of("/\\");
        const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                     ? path.substr(0, dot)
                                     : path;
        const std::string jsonPath = base + ".json";

        rapidjson::Document document;
        const bool jsonRead = JSONObject::LoadFile(jsonPath, document);
        if (!jsonRead || document.HasParseError()) {
            // A JSON file that is there but damaged is never written over by a conversion.
            tinyxml2::XMLDocument xml(kLegacyXmlProcessEntities, kLegacyXmlWhitespace);
            const std::string xmlPath = base + ".xml";
            if (PathExists(jsonPath) || xml.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS ||
                xml.RootElement() == nullptr) {
                DIAG_LOG(DF_INFO, DL_ERROR, 0,
                         "Exception handled in file %s. These configurations won't be availabe and default values "
                         "will be used instead",
                         path.c_str());
                return false;
            }
            std::printf("parsing %s\n", path.c_str());
            // Starts from a fresh document, so that nothing of the failed read, its parse error
            // included, reaches the conversion.
            document = rapidjson::Document();
            ConvertLegacyDocument(xml, document);
            // The result is not checked: the converted document in memory is used below even if
            // the copy could not be written.
            JSONObject::SaveFile(jsonPath, document);
        }

        // A readable file without the list counts as loaded with no records, not as a failure.
        const rapidjson::Value* list = document.IsObject() ? Member(document, kRootMember) : nullptr;
        if (list == nullptr || !list->IsArray())
            return true;
        std::vector<UserNotification> loaded;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            StoredUserNotification stored;
            if (!JsonToStored((*list)[i], stored)) {
                // One damaged entry costs only itself.
                DIAG_LOG(DF_INFO, DL_ERROR, 0, "CUserNotification::LoadFile(): entry %u of %s is damaged and skipped",
                         static_cast<unsigned>(i), jsonPath.c_str());
                continue;
            }
            loaded.push_back(UserNotification::FromStored(stored));
        }
        // The lock is taken only now, so producers are not held up while the file is read, parsed
        // or converted.
        CCSLockGuard guard(&m_csStore, "CUserNotification::LoadFile");
        m_Loaded.insert(m_Loaded.end(), loaded.begin(), loaded.end());
        return true;
    } catch (const std::exception&) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "Exception handled in file %s. These configurations won't be availabe and default values will be "
                 "used instead",
                 path.c_str());
        return false;
    }
}
