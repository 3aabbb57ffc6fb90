#include "settings/JsonFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/pointer.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"

const char* const kTestFolder = "../Plomex/Tests";
const char* const kTestSchemaFolder = "../Plomex/Tests/schema";
const char* const kTestDocumentFolder = "../Plomex/Tests/config";
const char* const kTestRootSchemaPath = "../Plomex/Tests/schema/TestSchema.json";

namespace {

// Deeper than any document of the program; far below what the recursive walks
// over a document (copying, comparing, writing) can take on a thread's stack.
constexpr size_t kMaxJsonDepth = 512;

// Where the text opens its first array or object deeper than kMaxJsonDepth,
// or npos. Brackets inside strings do not count.
size_t TooDeepAt(const char* text, size_t length)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

// Parses the text into the document as rapidjson does: on an error the
// document keeps its value and carries the error. A text nested too deep is
// refused as a parse error where it goes too deep; what comes before cannot
// be a whole document.
void ParseBounded(const char* text, size_t length, rapidjson::Document& document)
{
    const size_t tooDeep = TooDeepAt(text, length);
    if (tooDeep != std::string::npos) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JSON text nests deeper than %u levels at byte %u; it is not read",
                 static_cast<unsigned>(kMaxJsonDepth), static_cast<unsigned>(tooDeep));
        length = tooDeep;
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
}

// The pretty text, or false when the writer refused a value (a NaN or an
// infinite number), so that a half-written text never reaches a file.
bool WritePretty(const rapidjson::Value& value, std::string& text)
{
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    const bool complete = value.Accept(writer);
    text.assign(buffer.GetString(), buffer.GetSize());
    return complete;
}

// Folder part of a path, "." when it has none.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// A new file beside path that no other writer uses; -1 when none could be made.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath, bool ownerOnly)
{
    static std::atomic<unsigned> s_counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_counter.fetch_add(1));
        // 0666 so that the umask decides, as for a file made by fopen; a file of
        // secrets is never readable by others, not even while it is written.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

const char* ParseErrorText(const rapidjson::Document& document)
{
    return rapidjson::GetParseError_En(document.GetParseError());
}

} // namespace

namespace JSONObject {

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        text.assign(static_cast<size_t>(length), '\0');
        ok = std::fread(text.data(), 1, text.size(), file) == text.size();
    }
    std::fclose(file);
    if (!ok)
        text.clear();
    return ok;
}

bool LoadFile(const std::string& path, rapidjson::Document& document)
{
    std::printf("loading %s...\n", path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int error = errno;
        std::printf("file failed to load...\n");
        std::printf("Error msg: %s\n", std::strerror(error));
        return false;
    }
    std::fclose(file);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        // Opened but not readable (a folder, an I/O error): nothing was read.
        const int error = errno;
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JSON file %s could not be read. Reason: %d", path.c_str(), error);
        return false;
    }
    std::printf("%s loaded.\n\n", path.c_str());
    if (!ParseDocumentText(text, document) && document.HasParseError()) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "JSON file %s does not parse: %s (at byte %u); its content is not used",
                 path.c_str(), ParseErrorText(document), static_cast<unsigned>(document.GetErrorOffset()));
    }
    return true;
}

bool ParseDocumentText(const std::string& text, rapidjson::Document& document)
{
    // On an error rapidjson leaves the document's value as it was.
    ParseBounded(text.c_str(), text.size(), document);
    if (document.HasParseError()) {
        std::printf("Document has parse errors. \n");
        return false;
    }
    std::printf("Parsing to document succeeded.\n");
    if (!document.IsObject()) {
        std::printf("JSON Document is not an object!\n");
        return false;
    }
    const auto description = document.FindMember("description");
    if (description != document.MemberEnd() && description->value.IsString())
        std::printf("document description = %s\n\n", description->value.GetString());
    return true;
}

std::string ToPrettyText(const rapidjson::Value& value)
{
    std::string text;
    WritePretty(value, text);
    return text;
}

bool WriteFileReplacing(const std::string& requestedPath, const std::string& text, bool ownerOnly)
{
    // A link stays a link: the file it points to is the one replaced.
    std::string path = requestedPath;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = ::realpath(path.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    }
    std::string tempPath;
    const int fd = CreateTemporaryBeside(path, tempPath, ownerOnly);
    if (fd < 0) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "file for writing failed to open...");
        return false;
    }
    // The replacement keeps the permissions of the file it replaces (a shared
    // machine profile stays writable for the other users).
    struct stat old {};
    if (ownerOnly)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    else if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, text);
    if (!ok)
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "Couldn't save json data to file!");
    // The text must be on disk before the rename makes it the file.
    if (ok && ::fsync(fd) != 0) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "Couldn't save json data to file! Reason: %d", errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "Couldn't save json data to file! Reason: %d", errno);
        ok = false;
    }
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "Couldn't replace %s with its new content. Reason: %d", path.c_str(), errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Makes the rename itself durable; a folder that cannot be synced changes nothing.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool RestrictToOwner(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    if (::chmod(path.c_str(), info.st_mode & 07700) == 0)
        return true;
    DIAG_LOG(DF_FILES, DL_WARNING, 0, "%s stays readable by other users. Reason: %d", path.c_str(), errno);
    return false;
}

bool SaveFile(const std::string& path, const rapidjson::Document& document, bool ownerOnly)
{
    std::printf("saving to %s...\n", path.c_str());
    try {
        std::string text;
        if (!WritePretty(document, text)) {
            DIAG_LOG(DF_FILES, DL_WARNING, 0, "Couldn't save json data to file! %s holds a value JSON cannot write",
                     path.c_str());
            return false;
        }
        if (!WriteFileReplacing(path, text, ownerOnly))
            return false;
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "%s", error.what());
        return false;
    }
    std::printf("%s written.\n\n", path.c_str());
    return true;
}

bool ValidateAgainstSchema(const rapidjson::Value& document, const rapidjson::Value& schema)
{
    if (!document.IsObject()) {
        DIAG_LOG(DF_JSON, DL_WARNING, 0, "\x1b"
                                         "31m\t Document is not valid object!\n");
        return false;
    }
    if (!schema.IsObject()) {
        DIAG_LOG(DF_JSON, DL_WARNING, 0, "\x1b"
                                         "31m\t Schema is not valid object!\n");
        return false;
    }
    rapidjson::Document working;
    working.CopyFrom(schema, working.GetAllocator());
    JSONSchemaURIResolver resolver;
    rapidjson::SchemaDocument schemaDocument(working, &resolver);
    rapidjson::SchemaValidator validator(schemaDocument);
    if (document.Accept(validator))
        return true;

    rapidjson::StringBuffer schemaAt;
    validator.GetInvalidSchemaPointer().StringifyUriFragment(schemaAt);
    rapidjson::StringBuffer documentAt;
    validator.GetInvalidDocumentPointer().StringifyUriFragment(documentAt);
    DIAG_LOG(DF_JSON, DL_WARNING, 0, "\x1b"
                                     "31m\t Invalid in schema: %s\n",
             schemaAt.GetString());
    DIAG_LOG(DF_JSON, DL_WARNING, 0, "\x1b"
                                     "31m\t Invalid keyword: %s\n",
             validator.GetInvalidSchemaKeyword());
    DIAG_LOG(DF_JSON, DL_WARNING, 0, "\x1b"
                                     "31m\t Invalid in document: %s\n",
             documentAt.GetString());
    return false;
}

} // namespace JSONObject

FileHandle::FileHandle(const char* path)
{
    if (path == nullptr) {
        ReportAssert("TestTypes", __LINE__);
        return;
    }
    m_pFile = std::fopen(path, "rb");
}

FileHandle::~FileHandle()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

namespace {
uint32_t StreamLength(std::FILE* stream)
{
    if (stream == nullptr)
        return 0;
    const long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    return end > 0 ? static_cast<uint32_t>(end) : 0;
}
} // namespace

uint32_t FileHandle::Size() const { return StreamLength(m_pFile); }

FileBuffer::FileBuffer(std::FILE* stream) : m_size(StreamLength(stream))
{
    m_pData = new (std::nothrow) char[static_cast<size_t>(m_size) + 1]();
    if (m_pData == nullptr) {
        ReportAssert("TestTypes", __LINE__);
        m_size = 0;
    }
}

FileBuffer::~FileBuffer() { delete[] m_pData; }

size_t FileBuffer::ReadFrom(std::FILE* stream)
{
    if (m_pData == nullptr || stream == nullptr)
        return 0;
    const size_t read = std::fread(m_pData, 1, m_size, stream);
    m_pData[read] = '\0';
    return read;
}

namespace {

// Reads and parses one test file; logs with the caller's label ("test schema" or "doc").
bool ParseTestFile(const std::string& path, const char* label, rapidjson::Document& document)
{
    FileHandle file(path.c_str());
    if (file.Stream() == nullptr)
        return false;
    FileBuffer buffer(file.Stream());
    buffer.ReadFrom(file.Stream());
    if (buffer.Data() == nullptr)
        return false;
    ParseBounded(buffer.Data(), std::strlen(buffer.Data()), document);
    if (document.HasParseError()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "<< Parsing of %s \"%s\" failed. %s >>", label, path.c_str(),
                 ParseErrorText(document));
        return false;
    }
    if (!document.IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "<< Parsing of %s \"%s\" failed. No DOM root object found... Are you sure that this a valid json "
                 "file? >>",
                 label, path.c_str());
        return false;
    }
    return true;
}

std::string TestFilePath(const std::string& folder, const std::string& fileName, const char* defaultFolder)
{
    if (folder.empty())
        return std::string(defaultFolder) + "/" + fileName;
    if (fileName.empty())
        return folder;
    return folder + "/" + fileName;
}

} // namespace

unsigned LoadTestSchemas(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator,
                         const std::string& folder)
{
    out.SetObject();
    out.AddMember("schemas", rapidjson::Value(rapidjson::kArrayType), allocator);
    std::vector<std::string> files;
    FindFiles(folder, files, false, "json");
    unsigned count = 0;
    for (const std::string& path : files) {
        FileHandle probe(path.c_str());
        if (probe.Stream() == nullptr)
            return 0;
        rapidjson::Document document;
        if (!ParseTestFile(path, "test schema", document))
            continue;
        rapidjson::Value copy(document, allocator);
        if (path == kTestRootSchemaPath)
            out.AddMember("root", copy, allocator);
        else
            out["schemas"].PushBack(copy, allocator);
        ++count;
    }
    return count;
}

bool LoadTestSchemaFile(const std::string& folder, const std::string& fileName, rapidjson::Document& document,
                        rapidjson::Value& out)
{
    if (!ParseTestFile(TestFilePath(folder, fileName, kTestSchemaFolder), "test schema", document))
        return false;
    out = document.Move();
    return true;
}

bool LoadTestDocument(const std::string& folder, const std::string& fileName, rapidjson::Document& document,
                      rapidjson::Value& out)
{
    if (!ParseTestFile(TestFilePath(folder, fileName, kTestDocumentFolder), "doc", document))
        return false;
    out = document.Move();
    return true;
}

const rapidjson::SchemaDocument* JSONSchemaURIResolver::GetRemoteDocument(const char* uri, rapidjson::SizeType length)
{
    const std::string reference(uri, length);
    const size_t hash = reference.find('#');
    const std::string fileName = reference.substr(0, hash);
    const std::string pointerText = hash == std::string::npos ? std::string() : reference.substr(hash + 1);

    rapidjson::Document document;
    rapidjson::Value root;
    if (!LoadTestSchemaFile(kTestSchemaFolder, fileName, document, root))
        return nullptr;
    rapidjson::Document merged;
    merged.CopyFrom(root, merged.GetAllocator());
    auto& allocator = merged.GetAllocator();

    const rapidjson::Pointer pointer(pointerText.c_str(), pointerText.size());
    const rapidjson::Value* part = pointer.IsValid() && !pointerText.empty() ? pointer.Get(merged) : nullptr;
    if (part != nullptr && part->IsObject()) {
        rapidjson::Value overlay(*part, allocator);
        const auto type = overlay.FindMember("type");
        const bool isArray = type != overlay.MemberEnd() && type->value.IsString() &&
                             std::strcmp(type->value.GetString(), "array") == 0;
        const bool isObject = type != overlay.MemberEnd() && type->value.IsString() &&
                              std::strcmp(type->value.GetString(), "object") == 0;
        auto lay = [&](const char* name) {
            const auto member = overlay.FindMember(name);
            if (member == overlay.MemberEnd())
                return;
            rapidjson::Value value(member->value, allocator);
            const auto existing = merged.FindMember(name);
            if (existing != merged.MemberEnd())
                existing->value = value;
            else
                merged.AddMember(rapidjson::Value(name, allocator), value, allocator);
        };
        if (isArray) {
            lay("type");
            lay("items");
        } else if (isObject) {
            lay("properties");
        } else {
            for (auto& member : overlay.GetObject()) {
                rapidjson::Value value(member.value, allocator);
                const auto existing = merged.FindMember(member.name);
                if (existing != merged.MemberEnd())
                    existing->value = value;
                else
                    merged.AddMember(rapidjson::Value(member.name, allocator), value, allocator);
            }
        }
    }
    if (merged.IsObject()) {
        const auto required = merged.FindMember("required");
        if (required != merged.MemberEnd())
            required->value.SetArray();
        else
            merged.AddMember("required", rapidjson::Value(rapidjson::kArrayType), allocator);
    }
    m_schemas.push_back(std::make_unique<rapidjson::SchemaDocument>(merged));
    return m_schemas.back().get();
}
