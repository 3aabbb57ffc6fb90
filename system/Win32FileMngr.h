#pragma once
// The design-file manager: the file layer of design files, of the cache copy of
// a live system, of the per-router files and of their dated backup copies.
//
// A design file is an 8-byte header - the version word and the time stamp, both
// 32-bit little-endian - followed by system-message records in host byte order
// up to the end of the file. Each record's length is the low 11 bits of its
// header word; header bit 19 marks a byte-run coded body. Loading replays every
// record into a system root; saving writes the header and lets a node write
// its records through WriteRecord.
//
// A save never truncates the file it replaces: the records go to a new file in
// the same folder, which is flushed to the disk and then renamed over the old
// one, so a failed save leaves the old file as it was and reports the failure.
//
// A manager serves one load or one save on the calling thread and is destroyed
// afterwards. The shell's manager derives from it and adds the file dialogs.
//
// The virtual operations are declared in their fixed order; do not reorder them
// or insert others in between.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/AppVersion.h"
#include "foundation/Subject.h"
#include "foundation/Win32File.h"
#include "model/RecordWriter.h"
#include "model/SysXMsg.h"

class CSysXRoot;
class CXNode;

// The file dialogs' settings; built empty, owned by the manager.
struct FileDialogSettings {
    uint8_t mode = 0; // 1 open, 0 save
    std::string openTitle;
    std::string saveTitle;
    // Accepted extensions without the dot; "*" accepts any.
    std::vector<std::string> extensions;
    std::string initialFolder;
    std::string fileName;
    std::string openFilter;
    std::string saveFilter;
    uint32_t flags = 0;
};

// What the loader makes of a file's version word.
enum class DesignFileVersion {
    TooOld,       // below 4.1.0.0: refused before the time stamp is read
    Legacy,       // 4.1.0.0 up to 5.0.0.0: a version 4.2x design, imported
    Current,      // loaded record by record
    Incompatible, // a newer major.minor than the program's: refused
};

// What stopped the last load of a file, for the user: the kind, and for a
// record the record's number (from 0) and its byte offset in the file.
struct DesignFileProblem {
    enum Kind {
        None,
        NoFile,          // the file could not be opened
        NoHeader,        // shorter than the version word and the time stamp
        TooOld,          // a version below 4.1.0.0
        Incompatible,    // a newer major.minor than the program's
        CutOff,          // the file ends inside a record
        TooLong,         // a record claims more bytes than a record holds
        DoesNotExpand,   // a compressed record does not expand within a record
        DoesNotParse,    // a record is not a system message
        ReadError,       // the file could not be read to its end
        LegacyRecords,   // a version 4.2x file whose records stop early
    };
    Kind kind = None;
    unsigned record = 0;
    unsigned offset = 0;
    std::string version; // the file's version, as text
};

class CWin32FileMngr : public CWin32File, public IRecordWriter {
public:
    // Version words in host order.
    static constexpr uint32_t kOldestReadableVersion = 0x04010000; // 4.1.0.0
    static constexpr uint32_t kOldestDirectVersion = 0x05000000;   // 5.0.0.0
    static constexpr uint32_t kMajorMinorMask = 0xFFFF0000;
    // The root carries this flag word bit while records are replayed into it.
    static constexpr uint32_t kRootLoadingFlag = 0x1000000;
    // The language texts of the extension warning and of a new design's name.
    static constexpr uint32_t kUnknownExtensionTextId = 845;
    static constexpr uint32_t kDefaultNameTextId = 2005;

    // Without a path: the path is given later (SetFullPath).
    CWin32FileMngr();
    explicit CWin32FileMngr(const std::string& fullPath);
    CWin32FileMngr(const std::string& fullPath, const std::string& openMode);
    CWin32FileMngr(const CWin32FileMngr&) = delete;
    CWin32FileMngr& operator=(const CWin32FileMngr&) = delete;

    // ---- Virtual operations, in their fixed order ----------------------------------
    // Whether a node's Save checks the node's CRC while saving.
    virtual bool IsCrcCheckOnSave() const { return false; }
    virtual uint32_t SaveSystem(CXNode* node) { return Save(node); }
    // Not implemented by any manager: an assertion report, 1.
    virtual uint32_t UnsupportedFileOperation();
    // Saves the node to the manager's path: 0 when it was written or when the
    // user was told that the extension is unknown (nothing is written then);
    // otherwise nonzero, and the file on disk is unchanged. A read-only file,
    // a missing folder or a missing path falls back on SaveFallback.
    virtual uint32_t Save(CXNode* node);
    // The fallback of Save; the shell's manager asks for a path here. Here: an
    // assertion report, nothing written, 1.
    virtual uint32_t SaveFallback(CXNode* node);
    // The shell's manager shows the open or save dialog. Here: an assertion report, 1.
    virtual uint32_t ShowFileDialog(std::string& path);
    virtual ~CWin32FileMngr();
    // ---- End of the virtual operations ---------------------------------------------

    // ---- Loading ---------------------------------------------------------------------
    // Loads the file into the root on the calling thread: 0 when every record
    // was read, 1 when the load failed (and for a null root), 2 without a path.
    // The root's LoadFinished runs after the last record whatever the result.
    // With keepOpen the file stays open at its end after a successful load.
    uint32_t StartThread(CSysXRoot* root, bool keepOpen);
    // Reads the header from the open file and loads the records; false without
    // a stream, for a refused version or a missing time stamp, and when
    // LoadRecords fails.
    bool ReadFileParts(CSysXRoot* root);
    // Replays the records that follow the header into the root's SendInternal,
    // each under the global system lock and the root's lock. A record that is
    // cut off by the end of the file, claims more than a record holds, does
    // not expand within a record or does not parse stops the loading: the
    // records before it stay with the root, and the answer is false.
    bool LoadRecords(CSysXRoot* root);
    // How the loader treats a file of that version (host order), for a program
    // of programVersion (host order).
    static DesignFileVersion ClassifyFileVersion(uint32_t fileVersion, uint32_t programVersion);
    static DesignFileVersion ClassifyFileVersion(uint32_t fileVersion);
    // Why the last load failed; kind None after a load that read every record.
    const DesignFileProblem& GetLoadProblem() const { return m_LoadProblem; }

    // ---- Saving ----------------------------------------------------------------------
    // Writes the replacement of the file at the full path: the header and the
    // node's records (see the file comment). With keepOpen the stream stays
    // open at its end, else it is closed. False, with the file on disk
    // unchanged, when a step fails, for a read-only file, a missing node or a
    // missing path.
    bool Write(CXNode* node, bool keepOpen);
    // Writes the header and the node's records to the stream that is open now;
    // false when a write was short. Without a stream or a node an assertion.
    bool SaveNode(CXNode* node);
    // The program version word and the current local time, which becomes the
    // manager's time stamp; false on a short write or without a stream.
    bool WriteHeader();
    // Appends the record as it is (its length is the low 11 bits of its header
    // word). False on a short write; a null record, a missing stream or a length
    // that is not a record's reports an assertion and answers false.
    bool WriteRecord(const SysXMsg* record) override;
    // True while every header and record written since the last header went to the stream.
    bool WritesSucceeded() const { return !m_bWriteFailed; }

    // ---- Names -----------------------------------------------------------------------
    // Whether the path's extension, or "*", is in the list (exact comparison);
    // false for a path without ".".
    static bool HasKnownExtension(const std::vector<std::string>& extensions, const std::string& path);
    // Whether the current file's extension is accepted by the dialog settings;
    // when it is not, the user is told (language text 845, OK and Cancel) and
    // the answer is false whichever button was pressed.
    bool CheckExtension();

    // Copies folder/baseName.extension, when it exists, into folder/Backups
    // (made when missing) as baseName + " " + its modification time by
    // "- %Y.%m.%d %X" with every ":" turned into "." + "." + extension, over an
    // older copy. The source stays. True when the copy was made.
    static bool MoveCurrentCDBFileToTheBackupFolder(const std::string& folder, const std::string& baseName,
                                                    const std::string& extension);

    // ---- Accessors ---------------------------------------------------------------------
    uint32_t GetDialogKind() const { return m_DialogKind; } // 1 open; 2 or 4 save
    void SetDialogKind(uint32_t kind) { m_DialogKind = kind; }
    FileDialogSettings& GetFileDialogSettings() { return m_FileDialogSettings; }
    const std::string& GetDefaultName() const { return m_DefaultName; }
    // The version word of the file read last, and the one files are written with.
    AppVersion GetFileVersion() const { return m_FileVersion; }
    AppVersion GetProgramVersion() const { return m_ProgramVersion; }
    // The time stamp read from or written into the header.
    uint32_t GetTimeStamp() const { return m_TimeStamp; }
    CSubject& GetSubject() { return m_Subject; }

protected:
    // Used by the shell's manager.
    uint32_t m_ShellWord1 = 0;
    uint32_t m_ShellWord2 = 0;

private:
    // Notes why the records stopped; answers false.
    bool Stopped(DesignFileProblem::Kind kind, unsigned record, long long offset);

    uint32_t m_DialogKind = 0;
    FileDialogSettings m_FileDialogSettings;
    std::string m_DefaultName;
    AppVersion m_FileVersion;
    AppVersion m_ProgramVersion;
    CSubject m_Subject;
    uint32_t m_TimeStamp = 0;
    bool m_bWriteFailed = false;
    DesignFileProblem m_LoadProblem;
};
