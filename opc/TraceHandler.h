#pragma once
// The trace settings of the OPC server in the machine settings, under the key
// "SOFTWARE\Brenik Ltd\Brenik OPC DA Test": the four level masks, the trace
// files and whether traces go to them.
#include <cstdint>
#include <string>

class CProfile;

struct OpcTraceSettings {
    uint32_t errorMask = 0xFF00000F;
    uint32_t warningMask = 0xFF00000F;
    uint32_t infoMask = 0;
    uint32_t debugMask = 0;
    uint32_t fileMaxSize = 1000000;
    std::string file;
    std::string secondFile;
    bool traceToFile = false;
    bool operator==(const OpcTraceSettings&) const = default;
};

class CTraceHandler {
public:
    static constexpr const char* kKey = "SOFTWARE\\Brenik Ltd\\Brenik OPC DA Test";

    // The machine profile unless another is given.
    explicit CTraceHandler(CProfile* profile = nullptr);

    // Starts from the defaults and takes what the key holds.
    void LoadTraceSettings();
    // Writes the settings into an existing key; 0, or a failure code when the
    // key is absent or cannot be written.
    uint32_t SaveTraceSettings();

    const OpcTraceSettings& GetSettings() const { return m_Settings; }
    void SetSettings(const OpcTraceSettings& settings) { m_Settings = settings; }

    // "U1 ".."U4 " for the user masks 0x10000000..0x80000000; false (text
    // untouched) for any other mask.
    static bool GetUserMaskText(uint32_t mask, std::string& text);

private:
    CProfile& Profile() const;

    CProfile* m_pProfile;
    OpcTraceSettings m_Settings;
};
