#pragma once
// What the start-up splash shows, apart from its window: the picture file and
// whether a splash may be shown at all, the progress range and the steps
// taken, and the texts of the window title and the version lines.
#include <cstdint>
#include <string>

class CSplashProgress {
public:
    static constexpr uint32_t kTitleTextId = 1753;
    static constexpr uint32_t kInfoTextId = 1269;
    static constexpr uint32_t kBuiltTextId = 1754;

    void SetSplashFile(const std::string& path, bool enabled);
    const std::string& SplashFile() const { return m_Path; }
    bool IsEnabled() const { return m_bEnabled; }

    void SetSplashRange(uint32_t steps) { m_Range = steps; }
    uint32_t Range() const { return m_Range; }

    // A splash came on screen: it counts its own steps from none.
    void StartCounting() { m_StepsTaken = 0; }
    void CountStep() { ++m_StepsTaken; }
    uint32_t StepsTaken() const { return m_StepsTaken; }

    // Language text 1753 followed by one "." for each step still to come
    // (none once the steps reach the range).
    std::string WindowText() const;

    // "%s %s" of language text 1269 and the version line.
    static std::string InfoText(const std::string& versionLine);
    // The version followed by "\r%s %s %s" of language text 1754, the time and the date.
    static std::string VersionLine(const std::string& version, const std::string& buildTime,
                                   const std::string& buildDate);
    // The version line of this program and this build.
    static std::string ProgramVersionLine();

private:
    std::string m_Path;
    bool m_bEnabled = false;
    uint32_t m_Range = 0;
    uint32_t m_StepsTaken = 0;
};

// The one splash state of the process (main thread only).
CSplashProgress& GetSplashProgress();
