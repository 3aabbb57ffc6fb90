#pragma once
// A settings profile: named settings in one JSON file,
//     {"BrenikProfile": {"Repository Path": {"value": "...", "default": "...", "documentation": "..."}, ...}}
// Every caller reads a setting with its own default, so a missing entry or file
// never stops the program; a write adds the entry when it is missing. The document
// lives in a JsonCache whose worker runs every read and write in turn; the calling
// thread waits for the answer. Numbers are stored as decimal text, or hexadecimal
// with "0x" where the caller asks, flags as 0/1 or "true"/"false".
//
// The program uses the four process-wide profiles (GetUserProfile and the others,
// in their own headers). A profile with no folder or file has no worker: every read
// gives the caller's default and every write fails.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "settings/ExclusionItem.h"
#include "settings/JsonCache.h"
#include "settings/ReportPreset.h"

class CProfile {
public:
    CProfile();
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Adds or checks the default entries after a successful load.
    virtual void ApplyDefaults() = 0;
    // Logs "Profile file name/location %s".
    virtual void TraceFileLocation();
    // Writes the profile's first file at path; the base writes the one-entry stub.
    virtual bool CreateStubFile(const std::string& path);
    // Binds the cache to the ".json" file, converting a legacy ".xml" file first
    // when there is no ".json" one.
    virtual bool Load();
    // Writes the whole document; the replaced file is kept as path + ".bak".
    virtual bool Save();

    // Locates the file (creating the folder, and the stub when there is no file),
    // starts the worker with backups on, loads and applies the defaults. 0, or the
    // code of SetFileLocation, or 3 when Load failed.
    int Open(const std::string& fileName, bool machine);
    // 0; 1 when the folder cannot be made; 2 when there is no data folder; 4 when
    // the stub cannot be written.
    int SetFileLocation(const std::string& fileName, bool machine);

    // Reading. "Entry" is the entry's "value".
    bool HasEntry(const std::string& name);
    // A JSON integer gives its low 32 bits; a text with an "x" is read as hexadecimal
    // after its first "x", any other text as strtoul reads with base 0. Another kind
    // is an assertion report and gives the default; an absent entry gives the
    // default, except that the default 0xFFFFFFFF gives 0.
    uint32_t GetUInt(const std::string& name, uint32_t defaultValue);
    // A text as it is, an integer in decimal; anything else the default ("" when null).
    std::string GetString(const std::string& name, const char* defaultText = nullptr);
    // A flag; a text "true"/"1" or "false"/"0" in any letter case; another text gives
    // the default, another kind an assertion report and the default.
    bool GetBool(const std::string& name, bool defaultValue);
    // The value (as text), else the default text, split at every "," and each piece
    // read as a number (0 where it holds none). With fallBack, a list of zeros is
    // built from the default text instead.
    std::vector<uint32_t> GetNumberList(const std::string& name, const std::string& defaultText, bool fallBack);
    std::string GetDefault(const std::string& name);
    std::string GetDocumentation(const std::string& name);

    // Writing; each answers whether the profile took the change.
    bool SetString(const std::string& name, const std::string& text);
    bool SetUInt(const std::string& name, uint32_t value, bool hexadecimal);
    bool SetDefault(const std::string& name, const std::string& text);
    bool SetDefaultUInt(const std::string& name, uint32_t value, bool hexadecimal);
    bool SetDocumentation(const std::string& name, const std::string& text);
    // Replaces the three members of an existing entry; adds nothing.
    bool SetEntry(const std::string& name, const std::string& value, const std::string& defaultText,
                  const std::string& documentation);
    // A new entry; false, with what was added kept, when any of its members exists.
    bool AddEntry(const std::string& name, const std::string& value, const std::string& defaultText,
                  const std::string& documentation);

    // Files.
    bool ConvertLegacyXmlFile(const std::string& path);
    bool BackupFile(const std::string& backupPath);
    void ExceptionHandler(const std::string& backupPath);
    // Moves the file aside as path + ".corrupted", writes the stub in its place and
    // serves it, then applies the defaults again.
    void RecoverCorruptFile();

    // Diagnostic report presets, in the entry "Diagnostic Report Presets".
    void EnsureReportPresets();
    void GetReportPresets(const std::string& entry, std::vector<ReportPreset>& presets);
    bool AddReportPreset(const std::string& entry, const ReportPreset& preset);
    bool SaveReportPreset(const std::string& entry, const ReportPreset& preset);
    bool RemoveReportPreset(const std::string& entry, const ReportPreset& preset);
    // Appends the items of "Error reporting excluded items" to the list, storing the
    // two default items first when the entry is missing.
    bool GetErrorReportExclusions(std::vector<ExclusionItem>& items);
    // A workgroup's location in seconds of arc (positive north and east), stored as
    // "%lu" texts in "latitude" and "longditude"; true when either was stored.
    bool GetLocation(const std::string& entry, int32_t& latitude, int32_t& longitude);
    bool SetLocation(const std::string& entry, int32_t latitude, int32_t longitude);
    // True when a count other than 0 is stored.
    bool GetRouterCount(const std::string& entry, uint32_t& count);
    bool SetRouterCount(const std::string& entry, uint32_t count);
    // Machine profile: "Enabled Options" exclusive-or bits, low 8 bits kept.
    bool ToggleEnabledOptions(uint32_t bits);
    // "Discovery Tolerance" held within 5 to 25.
    uint32_t GetDiscoveryTolerance();
    // Machine profile.
    std::string GetProductName();
    std::string GetCompanyNameEx();
    // The documents folder + "/" company + "/" product; "" without one.
    std::string GetDefaultRepositoryPath();
    // "Repository Path" + "/" + subFolder (when not empty).
    std::string GetRepositoryPath(const std::string& subFolder);

    bool IsLoaded() const { return m_bLoaded; }
    const std::string& GetFilePath() const { return m_strFilePath; }
    bool GetAllowAdd() const { return m_bAllowAdd; }
    void SetAllowAdd(bool allow) { m_bAllowAdd = allow; }
    // A caller adding several settings in a row may clear it, write, set it again
    // and call Save once.
    // Changes made between the two, forced saves included, are written once at the
    // last release (not at all when nothing changed); holds nest.
    void HoldWrites() { m_cache.HoldWrites(); }
    bool ReleaseWrites() { return m_cache.ReleaseWrites(); }
    // Holds the profile's writes for a scope and releases them however it ends.
    class WritesHeld {
    public:
        explicit WritesHeld(CProfile& profile) : m_profile(profile) { m_profile.HoldWrites(); }
        ~WritesHeld() { m_profile.ReleaseWrites(); }
        WritesHeld(const WritesHeld&) = delete;
        WritesHeld& operator=(const WritesHeld&) = delete;

    private:
        CProfile& m_profile;
    };
    bool GetSaveAfterAdd() const { return m_bSaveAfterAdd; }
    void SetSaveAfterAdd(bool save) { m_bSaveAfterAdd = save; }

protected:
    // The profile holds secrets: every file it writes (the file, its backup,
    // temporary and converted copies) is readable by its user only. Called by
    // the constructor of such a profile.
    void SetOwnerOnly();
    bool IsOwnerOnly() const { return m_bOwnerOnly; }

    // The entry's member ("value", "default", "documentation") into out; false when absent.
    bool ReadMember(const std::string& name, const char* member, rapidjson::Document& out);
    // Replaces one member (0 "value", 1 "default", 2 "documentation"), adding the
    // entry when allowed.
    bool WriteMember(const std::string& name, int member, const std::string& text);
    // Writes a legacy document at path and converts it in place; logs "Stub file
    // creation failed..." when it cannot be written.
    bool WriteStub(const std::string& path, const std::string& document);
    // What a legacy XML file converts to, written to its ".json" path.
    bool ConvertLegacyFile(tinyxml2::XMLDocument& xml, const std::string& xmlPath, const std::string& jsonPath);

    bool m_bAllowAdd = true;
    bool m_bLoaded = false;
    bool m_bSaveAfterAdd = true;
    bool m_bOwnerOnly = false;
    std::string m_strFilePath;
    tinyxml2::XMLDocument m_legacyDocument;
    JsonCache m_cache;
};

// The machine profile's "Enabled Options" has the developer bit (4), or the
// environment variable "BRENIK_D" reads as a number above 0.
bool IsDeveloperModeEnabled();

// The user's documents folder (made when missing) + "/" + the machine profile's
// company and product names; false, path untouched, without a documents folder.
bool GetBrenikMyDocumentsPath(std::string& path);
