#pragma once
// CLogDE: a history node that can also write its entries to session log
// files. Every concrete history derives from it.
//
// The logging mode says what happens to an entry: 0 nothing is recorded (the
// subclasses' message entries check it), 1 and 3 it is kept in memory for the
// views, 2 it is also written to the current session file. Session files
// lie in a folder of their own under the user's repository path (one folder
// per log node and log title), are named after the time they were started,
// and hold a header line and one line of tab-separated quoted cells per
// entry. A file is replaced by a new one at 1 MiB; the oldest file of this
// run is deleted when the "Max session log files" limit is reached; a file
// is only created while the volume offers the user 4 MiB.
//
// Lines follow the tab-separated dialect that spreadsheet and csv readers
// take: every cell quoted, a double quote inside a cell doubled, tabs and
// line ends inside a cell written as "\t", "\r" and "\n", and the header
// line with as many fields as an entry line.
//
// The mode, the file list and the current file are changed by SetLogFolder
// (the options dialog, or the thread that builds the log) and by the thread
// that adds entries; the log has no lock of its own for them.
//
// The virtual operations this class adds follow those of CHistoryBaseDE in
// a fixed order; subclasses add theirs after these.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "foundation/Win32File.h"

class CLogDE : public CHistoryBaseDE {
public:
    enum LogMode : uint32_t {
        kLogOff = 0,      // nothing is recorded
        kLogMemory = 1,   // kept in memory and shown
        kLogToFile = 2,   // also written to the session file
        kLogMemoryAlt = 3 // as 1
    };
    // A session file that has reached this size is replaced by a new one.
    static constexpr uint32_t kMaxLogFileSize = 0x100000;
    // A session file is only created while the volume has this much room for the user.
    static constexpr uint64_t kMinFreeSpace = 0x400000;
    static constexpr uint16_t kDefaultMaxLogFiles = 500;
    static constexpr const char* kMaxLogFilesKey = "Max session log files";
    static constexpr const char* kRepositoryPathKey = "Repository Path";
    static constexpr const char* kLogFileExtension = "tsv";

    // Mode 1, period 1; the limit of files from the user profile. Opens
    // nothing: each subclass's constructor calls SetLogFolder.
    CLogDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit);
    // Deletes the file objects (their streams close, without the trailing
    // header line); the subclasses that end their files properly call StopLogging first.
    ~CLogDE() override;

    // ---- Overrides of CHistoryBaseDE ------------------------------------------
    // The node engine's message entry stays reachable beside the history's.
    using CHistoryBaseDE::MessageIn;
    // Only the file work for the newest entry, which the caller has added
    // already (see CheckLogFileSize).
    void MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source) override;
    // ", " and the language text of the mode; empty for mode 3.
    std::string GetLogFileName() const override;

    // ---- The virtual operations CLogDE adds, in their fixed order -----------
    // The name of the log's folder: "History Log" here.
    virtual std::string GetLogTitle() const;
    // Ends the current session file: the header line once more after the
    // entries, or the file deleted when no entry went into it.
    virtual void CloseLogFile();
    // The header line of a session file: the column headers, quoted and
    // tab-separated, then "\n".
    virtual std::string GetLogText() const;
    // Read by nothing here.
    virtual uint32_t GetMaxRecords() const { return 0; }
    // Stores the mode (the user's choice) and tells the observers; subclasses
    // also keep it in the settings.
    virtual void SetLogging(uint32_t mode);
    // open false: closes the current file and drops the file objects (reset:
    // then mode 1). open true: in mode 2 starts a session file when there is
    // room; false when the log fell back to memory instead.
    virtual bool OpenLogFile(bool open, bool reset);
    // The folder of the session files.
    virtual void SetFilePath(const std::string& folder);
    // Starts a new session file (deleting the oldest one at the limit).
    virtual void CreateLogFile();
    // ---- End of the virtual operations of CLogDE ----------------------------

    // The one way a mode changes from outside: closes everything, sets the
    // folder (repository path / node name / log title), the mode, and opens again.
    void SetLogFolder(uint32_t mode);
    // The file work for the newest entry in mode 2: a new file when the
    // current one is full, then the entry's line.
    void CheckLogFileSize();
    // Writes the newest live entry as one line of the current file.
    void LogLastEntryToFile();
    void DeleteOldestLogFile();
    // Writes a line to the current file and flushes it; a failed write ends
    // the file logging (AbortLogging).
    void WriteToLogFile(const std::string& line);
    // Bytes of the current file on disk; 0 without one.
    uint32_t GetLogFileSize() const;
    bool IsLogFileFull() const { return GetLogFileSize() > kMaxLogFileSize - 1; }
    void SetMaxLogFiles(uint16_t count) { m_MaxLogFiles = count; }
    uint16_t GetMaxLogFiles() const { return m_MaxLogFiles; }
    // Closes the file logging as the destructors of the long-lived logs do.
    void StopLogging();
    // Drops every file object (the files stay on disk).
    void DeleteFileObjects();
    // After a file error: everything closed, mode 1, the error logged.
    void AbortLogging(int error);
    void ReportLogFileError(int error) const;
    // AddEntry with tag 0.
    bool AddLogEntry(const void* bytes, uint16_t length, uint32_t source);

    uint32_t GetLoggingMode() const { return m_Mode; }
    uint32_t GetPeriodMs() const { return m_PeriodMinutes * 60000u; }
    static constexpr uint32_t GetMaxLogFileSize() { return kMaxLogFileSize; }
    static constexpr uint64_t GetMinFreeSpace() { return kMinFreeSpace; }

    // The base name that every session file name starts with (the router,
    // DALI and RVox histories use their node's name); characters that may not
    // stand in a file name become "_".
    void SetFileBaseName(const std::string& name);
    const CWin32File& GetFileTemplate() const { return m_Template; }
    // The session files of this run, oldest first, and the one being written (null when none).
    size_t GetSessionFileCount() const { return m_Files.size(); }
    const CWin32File* GetSessionFile(size_t index) const;
    const CWin32File* GetCurrentFile() const { return m_pCurrentFile; }

    // A cell as the session files hold it: quoted, quotes doubled, tabs and
    // line ends escaped, invalid UTF-8 replaced.
    static std::string QuoteCell(const std::string& text);
    static void AppendQuotedCell(std::string& line, const std::string& text);

    // The free space the user has on the volume of a folder: false, with the
    // system error, when it cannot be told. The file system's answer unless a
    // test installs its own (null goes back to it).
    using FreeSpaceQuery = bool (*)(const std::string& folder, uint64_t& available, int& error);
    static void SetFreeSpaceQuery(FreeSpaceQuery query);

protected:
    // A fall-back to memory that is no choice of the user's (too little room,
    // a folder that cannot be made, a file error): the mode becomes 1 for this
    // log, the observers hear of it, and no setting is written.
    void FallBackToMemory();
    // The mode as stored, with the observers told; SetLogging's base part.
    void StoreMode(uint32_t mode);

private:
    std::string MakeLogFolder() const;

    uint32_t m_Mode = kLogMemory;
    uint32_t m_PeriodMinutes = 1;
    std::vector<std::unique_ptr<CWin32File>> m_Files; // oldest first
    CWin32File* m_pCurrentFile = nullptr;
    CWin32File m_Template;
    bool m_bWritten = false;
    uint16_t m_MaxLogFiles = kDefaultMaxLogFiles;
};
