#pragma once
// The user's own settings, "CurrentUser.json" in the user folder. They include
// the router FTP passwords, so the file is readable by its user only.
#include "settings/Profile.h"

class CUserProfile : public CProfile {
public:
    static constexpr const char* kFileName = "CurrentUser.json";

    CUserProfile() { SetOwnerOnly(); }

    void ApplyDefaults() override { AddDefaultEntries(); }
    // Adds the entries of kUserProfileDefaultEntries that the profile lacks.
    void AddDefaultEntries();

    // Locates, loads and completes the profile on its file.
    int Start() { return Open(kFileName, false); }
};

// The process-wide user profile, built on first use.
CUserProfile& GetUserProfile();
