#pragma once
// The computer's settings, shared by its users: "LocalMachine.json" in the machine
// folder. A new file starts from kDefaultMachineProfileDocument.
#include "settings/Profile.h"

class CMachineProfile : public CProfile {
public:
    static constexpr const char* kFileName = "LocalMachine.json";

    void ApplyDefaults() override {}
    bool CreateStubFile(const std::string& path) override;

    int Start() { return Open(kFileName, true); }
};

// The process-wide machine profile, built on first use.
CMachineProfile& GetMachineProfile();
