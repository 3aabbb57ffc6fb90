#pragma once
// A home of its own for one profile test: HOME, the XDG folders and the machine
// profile folder all point into a fresh temporary folder, set before the test's
// first profile is built. Profiles built by the test itself (not the process-wide
// ones) then find their files there.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "settings/ProfileFolders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/FileText.h"

struct ProfileTestHome {
    ProfileTestHome() : folder("profile")
    {
        setenv("HOME", folder.path.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("BRENIK_D");
        setenv(kMachineProfileFolderVariable, MachineFolder().c_str(), 1);
    }

    std::string UserFolder() const { return folder / "data/Brenik/Tessary"; }
    std::string MachineFolder() const { return folder / "machine"; }
    std::string UserFile(const std::string& name) const { return UserFolder() + "/" + name; }
    std::string MachineFile(const std::string& name) const { return MachineFolder() + "/" + name; }

    TempFolder folder;
};


// The file parsed; a null document when it does not parse.
inline rapidjson::Document ReadJson(const std::string& path)
{
    rapidjson::Document document;
    if (document.Parse(ReadText(path).c_str()).HasParseError())
        document.SetNull();
    return document;
}

// The text of BrenikProfile/entry/member in a stored profile file; "<absent>" when missing.
inline std::string StoredMember(const rapidjson::Value& document, const char* entry, const char* member)
{
    if (!document.IsObject() || !document.HasMember("BrenikProfile"))
        return "<absent>";
    const rapidjson::Value& root = document["BrenikProfile"];
    if (!root.IsObject() || !root.HasMember(entry) || !root[entry].IsObject() || !root[entry].HasMember(member))
        return "<absent>";
    const rapidjson::Value& value = root[entry][member];
    return value.IsString() ? value.GetString() : "<not text>";
}

// A profile file holding the entries' values as the JSON texts given (so a value may
// be a number, a flag or a text): {"name", "json value"}.
using ProfileEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string ProfileDocument(const ProfileEntries& entries)
{
    std::string text = "{\"BrenikProfile\": {";
    bool first = true;
    for (const auto& [name, value] : entries) {
        if (!first)
            text += ",";
        first = false;
        text += "\"" + name + "\": {\"value\": " + value + ", \"default\": \"\", \"documentation\": \"\"}";
    }
    return text + "}}";
}
