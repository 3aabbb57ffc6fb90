#pragma once
// Whole JSON files: reading a file into a document, writing a document to a file
// pretty-printed (four blanks, LF, no line end after the root), and the small
// whole-file buffers the presets, trees and grid views parse in place. Also the
// schema check that the test tooling runs over its test documents.
//
// Writing never truncates the file it replaces: the text goes to a temporary file
// in the same folder, which is flushed and then renamed over the old one, so a
// failed or interrupted save leaves the last good file as it was.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/schema.h>

namespace JSONObject {

// True when the file could be opened and read, whatever the outcome of parsing;
// a caller tells a parse failure from document.HasParseError(). A file that does
// not parse leaves the document's previous content in place.
bool LoadFile(const std::string& path, rapidjson::Document& document);

// True when the whole text reached the file. The old file stays untouched until
// the new text is complete on disk.
// With ownerOnly the file is made readable and writable by its owner alone
// (0600), whatever the mode of the file it replaces: it holds secrets.
bool SaveFile(const std::string& path, const rapidjson::Document& document, bool ownerOnly = false);

// True when the text parsed and its root is an object. On a parse error the
// document keeps what it held (and carries the error); a root that is no object
// is taken in all the same. A text nested more than 512 levels deep is logged
// and refused as a parse error.
bool ParseDocumentText(const std::string& text, rapidjson::Document& document);

// The pretty-printed text of a document or value.
std::string ToPrettyText(const rapidjson::Value& value);

// Reads a whole file into text; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text);

// Writes text to path through a temporary file in the same folder and a rename;
// the file keeps the permissions of the one it replaces, or with ownerOnly is
// 0600 (the temporary file too, from its creation). False, with the old file
// untouched and no temporary file left, when any step fails.
bool WriteFileReplacing(const std::string& path, const std::string& text, bool ownerOnly = false);

// Takes the group's and the others' permissions off an existing file; true when
// the file is absent or now owner-only.
bool RestrictToOwner(const std::string& path);

// Checks a document against a JSON schema with rapidjson's validator; a failure
// logs where in the schema and the document it failed and which keyword.
bool ValidateAgainstSchema(const rapidjson::Value& document, const rapidjson::Value& schema);

} // namespace JSONObject

// A file opened for binary reading; owns the stream and closes it.
class FileHandle {
public:
    explicit FileHandle(const char* path);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // The file's length, leaving the read position where it was; 0 without a stream.
    uint32_t Size() const;
    std::FILE* Stream() const { return m_pFile; }

private:
    std::FILE* m_pFile = nullptr;
};

// A zero-filled buffer of the stream's length plus one byte, so that whatever is
// read into it stays a zero-terminated text for in-place parsing.
class FileBuffer {
public:
    explicit FileBuffer(std::FILE* stream);
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Reads at most Size() bytes from the stream and puts a 0 after the last
    // byte read; answers the bytes read.
    size_t ReadFrom(std::FILE* stream);

    uint32_t Size() const { return m_size; }
    char* Data() const { return m_pData; }

private:
    uint32_t m_size = 0;
    char* m_pData = nullptr;
};

// Resolves the "file#pointer" references of the test schemas: the file comes from
// the test-schema folder and the pointed part is laid over its root.
class JSONSchemaURIResolver : public rapidjson::IRemoteSchemaDocumentProvider {
public:
    const rapidjson::SchemaDocument* GetRemoteDocument(const char* uri, rapidjson::SizeType length) override;

private:
    // Every document built: a schema that refers to one keeps pointers into it.
    std::vector<std::unique_ptr<rapidjson::SchemaDocument>> m_schemas;
};

// Test folders, relative to the working folder.
extern const char* const kTestFolder;
extern const char* const kTestSchemaFolder;
extern const char* const kTestDocumentFolder;
extern const char* const kTestRootSchemaPath;

// Fills out with {"schemas": [...]} and, for the main test schema, "root"; answers
// how many schema files were taken (0 when a listed file cannot be opened).
unsigned LoadTestSchemas(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator,
                         const std::string& folder);
// Parse one test schema or test document file; the root is moved into out.
bool LoadTestSchemaFile(const std::string& folder, const std::string& fileName, rapidjson::Document& document,
                        rapidjson::Value& out);
bool LoadTestDocument(const std::string& folder, const std::string& fileName, rapidjson::Document& document,
                      rapidjson::Value& out);
