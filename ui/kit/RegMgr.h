#pragma once
// Settings of the windows kept under the application's key of the current
// user: an INI file in the user's config folder ("BRENIK/Tessary Du10.ini"),
// one group per sub-key. Strings are kept as UTF-8 text, numbers as 32-bit words.
#include <cstdint>
#include <memory>
#include <string>

class QSettings;

class CRegMgr {
public:
    static constexpr const char* kMakerKey = "BRENIK";
    static constexpr const char* kApplicationName = "Tessary Du10";

    // Opens the key "Software\BRENIK\Tessary Du10[\subKey]" in the user's
    // settings, or in settingsFile when one is given. A key that cannot be
    // opened is logged; reads then give their defaults and writes fail.
    explicit CRegMgr(const std::string& subKey = {}, const std::string& settingsFile = {});
    virtual ~CRegMgr();
    CRegMgr(const CRegMgr&) = delete;
    CRegMgr& operator=(const CRegMgr&) = delete;

    // The stored value; when it cannot be read, *defaultValue when given, else 0.
    uint32_t GetDWord(const std::string& name, const uint32_t* defaultValue = nullptr) const;
    // 0 when stored, else an error code.
    int32_t SetDWord(const std::string& name, uint32_t value);
    // The stored text; when it cannot be read (logged), defaultText when given, else empty.
    std::string GetString(const std::string& name, const char* defaultText = nullptr) const;
    // 0 when stored, else an error code.
    int32_t SetString(const std::string& name, const std::string& text);

    bool IsOpen() const { return m_pSettings != nullptr; }
    const std::string& GetKeyPath() const { return m_KeyPath; }

    // Error codes of the writes.
    static constexpr int32_t kErrorNoKey = 6;     // no key open
    static constexpr int32_t kErrorNotStored = 1; // the store refused the write

private:
    std::string m_KeyPath;
    std::unique_ptr<QSettings> m_pSettings;
};
