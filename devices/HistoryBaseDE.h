#pragma once
// CHistoryBaseDE: the base of every history and log node (the workgroup,
// router, DALI-line, RVox-bus, emergency and event histories). It is a node
// that is no child of any other: the node that makes it (the system root, a
// router or a subnet) owns it and hands it out through FindHistoryLog.
//
// A history keeps the records it is given (system messages, or the frame
// records of a bus) in a ring store in memory, each with its time, its sender
// and a running number, and tells its observers (code 4) of every change. It
// gives the history views the header, width and text of every column and
// cell. A view may freeze its picture (PauseView): the rows then come from a
// copy taken at that moment while new records keep going into the live store.
// It can also replay a message dump file into a design or into itself.
//
// The virtual operations this class adds are declared after those of CXNode
// in a fixed order; subclasses add theirs after these.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ByteBag.h"
#include "model/XNode.h"

class CExLock;

class CHistoryBaseDE : public CXNode {
public:
    // Messages longer than this are not recorded.
    static constexpr uint16_t kMaxMessageBytes = 1500;
    // The observer code of every change of entries, pause state or logging mode.
    static constexpr uint32_t kHistoryChanged = 0x4;
    // Language texts of the three base column headers.
    static constexpr uint32_t kNumberHeader = 955;
    static constexpr uint32_t kTimeHeader = 958;
    static constexpr uint32_t kMessageHeader = 952;
    // The access level from which a group message's source cell also shows the sender's address.
    static constexpr uint32_t kDetailedSourceLevel = 0x4000000;

    // The node is named name; the live store holds bufferBytes bytes and
    // refuses records longer than entryLimit bytes.
    CHistoryBaseDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit);
    ~CHistoryBaseDE() override;
    CHistoryBaseDE(const CHistoryBaseDE&) = delete;
    CHistoryBaseDE& operator=(const CHistoryBaseDE&) = delete;

    // ---- Overrides of CXNode ------------------------------------------------
    // The node object alone: the stores are not counted.
    size_t GetMemorySize() const override;
    // The history's own lock, "History Data".
    CCSLock* GetLock() const override;
    // The node engine's message entry stays as it is; MessageIn below is the
    // history's own entry.
    using CXNode::MessageIn;

    // ---- The virtual operations CHistoryBaseDE adds, in their fixed order ----
    // Records a system message from source (IPv4 word, network order; 0 is
    // this computer). The second argument is not used.
    virtual void MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source);
    // The text the views append to the history's title: none in the base.
    virtual std::string GetLogFileName() const;
    virtual void GetColumnHeader(std::string& out, int32_t column) const;
    // The text of one cell of the view; a class may also set the cell's colour
    // (a Windows colour reference, 0x00BBGGRR).
    virtual void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const;
    // The history's title ("Router History", ...); every concrete class has its own.
    virtual std::string GetRecordText() const;
    virtual std::string GetRecordTextEx() const { return GetRecordText(); }
    // In pixels.
    virtual int32_t GetColumnWidth(int32_t column) const;
    virtual int32_t GetColumnCount() const;
    // ---- End of the virtual operations of CHistoryBaseDE --------------------

    // Stores one record (length bytes) from source with the tag, stamped now.
    // A record equal to the newest one in length, source and bytes within a
    // second only raises that entry's repeat count. False when the store
    // refuses it (longer than its entry limit); observers hear of a stored one.
    bool AddEntry(const void* bytes, uint16_t length, uint32_t source, uint32_t tag);

    // The rows of the views: the entries of the view store (the frozen copy
    // while paused), 0 the oldest still kept; null beyond the count.
    const ByteBagEntry* GetEntry(int32_t row) const;
    uint32_t GetPausedEntryCount() const;
    // Entries the view store has discarded, and kept plus discarded.
    uint32_t GetDroppedEntryCount() const;
    uint32_t GetTotalEntryCount() const;
    // The newest entry of the live store, also while paused; null when it is empty.
    const ByteBagEntry* GetNewestLiveEntry() const;
    uint32_t GetLiveEntryCount() const;

    // Empties the live store and the frozen copy; observers hear of it.
    void ClearEntries();
    // Freezes the views' picture (a copy of the live store) or goes back to
    // the live store; nothing when the state does not change.
    void PauseView(bool pause);
    bool IsPaused() const { return m_bPaused; }

    // Replays a message dump file: a 4-byte word, then records of a 4-byte
    // head (0xF000 in the high half, the record's length, head included, in
    // the low half; network order) and one system message each. By the keys
    // held: none, into target (routers it lacks are made first); Shift, into
    // this history; Shift and Ctrl, into target without making routers.
    // Messages go into the tree only when target belongs to a design-only
    // root. Reading stops at the first record that is not whole and sound.
    // The number of messages replayed or recorded.
    uint32_t LoadFromFile(const std::string& path, CXNode* target);
    // Empties the history, replays the file and freezes the picture.
    void ShowLogFile(const std::string& path, CXNode* target);

    // Cell texts of a row of the view store, used by the subclasses' cells.
    // "%u" of the number + 1, with " (x%d)" of the repeat count + 1 when repeated.
    void GetNumberText(std::string& out, int32_t row) const;
    // "14:03:27.45 12-Dec-2026" in local time; "NoTime" for a row beyond the count.
    void GetTimeText(std::string& out, int32_t row) const;
    // "From PC", the group's description for group messages, else the dotted sender.
    void GetSourceText(std::string& out, int32_t row) const;
    // The stored message's trace.
    void GetMessageText(std::string& out, int32_t row) const;

    // The current local time in the C library's ctime form with '.' for ':'
    // and without the line end ("Sat Dec 12 07.10.00 2026"); one second later
    // than the last answer when the clock has not moved on since.
    std::string MakeFileTimeText();

protected:
    // Cell texts of an entry, for subclasses that have it already.
    void FormatNumberText(std::string& out, const ByteBagEntry* entry) const;
    void FormatTimeText(std::string& out, const ByteBagEntry* entry) const;
    void FormatSourceText(std::string& out, const ByteBagEntry* entry) const;
    void FormatMessageText(std::string& out, const ByteBagEntry* entry) const;
    // The router node that gives group names and message texts: the system
    // root's local router; null without a system root.
    const CXNode* GetTextNode() const;

    CExLock& HistoryLock() const { return *m_pLock; }
    CByteBag* LiveBag() const { return m_pLiveBag.get(); }
    // The store the rows of the views and cell texts come from.
    const CByteBag* ViewBag() const;
    // Between these two calls, made by a thread that holds the node lock, that
    // thread's rows and cell texts come from the live store even while the
    // views are paused: the file line of the newest entry is made by the same
    // cell texts as the views' rows. BeginLiveRows answers the newest live
    // row (-1 when the live store is empty).
    int32_t BeginLiveRows();
    void EndLiveRows();

private:
    // Sends one dump message where the keys say; whether it went anywhere.
    bool ReplayMessage(uint8_t* words, CXNode* target, bool shift, bool control, bool treeAllowed);

    std::unique_ptr<CByteBag> m_pLiveBag;
    std::unique_ptr<CByteBag> m_pPausedBag; // the frozen copy while paused
    bool m_bPaused = false;
    std::atomic<const CByteBag*> m_pCellBag{nullptr}; // set only between BeginLiveRows and EndLiveRows
    uint32_t m_LastFileTime = 0;
    CExLock* m_pLock = nullptr; // "History Data", kept by the node base
};
