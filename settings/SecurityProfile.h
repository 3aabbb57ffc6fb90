#pragma once
// The access levels' passwords, "sLocalMachine.json" in the machine folder: entries
// "Level1" to "Level5" in the stored form of the access-level service, which reads
// and writes them as texts. A file that lacks any of them is rewritten from the
// default document, so that all five return to their defaults together. The
// file is readable by its user only.
#include <string>

#include "settings/Profile.h"

class CSecurityProfile : public CProfile {
public:
    static constexpr const char* kFileName = "sLocalMachine.json";
    static constexpr unsigned kLevelCount = 5;

    CSecurityProfile() { SetOwnerOnly(); }

    void ApplyDefaults() override { CheckPasswords(); }
    void CheckPasswords();
    // The default document, each level's value being GetDefaultStoredPassword.
    bool CreateStubFile(const std::string& path) override;

    int Start() { return Open(kFileName, true); }

    // The stored form that a level (1 to 5) reverts to. An installation chooses its
    // own in the machine profile's entries "Default Level1" to "Default Level5"
    // (lower-case hexadecimal, as the access-level service stores it); without one,
    // the built-in document's value. "" for another level.
    static std::string GetDefaultStoredPassword(unsigned level);
};

// The process-wide security profile, built on first use.
CSecurityProfile& GetSecurityProfile();
