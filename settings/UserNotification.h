#pragma once
// The process-wide store of the messages that the system addresses to the user.
// Producers on any thread hand it a type and an argument text; it builds the
// record (message from the language table, severity, source), drops repeats,
// numbers what it keeps, writes it to this run's notification file and tells its
// observers (code ONT_UserNotification). The main frame takes new records with
// Pop; the notifications view lists them, marks them handled and opens older files.
//
// Observers are told after the store lock has been let go, so an observer that
// takes other locks (node locks included) cannot deadlock against a producer.
#include <array>
#include <cstdint>
#include <set>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "settings/JsonCache.h"

// The notification code of the store's observers.
constexpr uint32_t ONT_UserNotification = 0x40000000;

// A record as the notification files keep it.
struct StoredUserNotification {
    int32_t Sequence = 0;
    uint32_t Timestamp = 0;
    std::string Message;
    uint32_t Handled = 0;
    uint32_t HandledTimestamp = 0;
    std::string Source;
    int32_t Type = 0;
    int32_t Severity = 0;
};

struct UserNotification {
    static constexpr uint32_t kDefaultSourceText = 792;

    uint32_t Sequence = 0;
    int32_t Value = 0; // the producer's number that recognises repeats; 0 for none
    uint32_t Timestamp = 0;
    uint32_t Handled = 0;
    uint32_t HandledTimestamp = 0;
    std::string Source;
    int32_t Type = 0;
    int32_t Severity = 0;
    std::string Title;
    std::string Message;
    bool ClosesByItself = true; // its pop-up closes after 8000 ms
    int32_t HelpTopic = 0;

    UserNotification() = default;
    // Now, not handled, the default source text.
    UserNotification(const std::string& message, int32_t type, int32_t severity);

    // Sequence and value -1, the pop-up flag clear.
    static UserNotification FromStored(const StoredUserNotification& stored);
    StoredUserNotification ToStored() const;
};

// The summary of a loaded or cached system, filled by the system root.
struct SystemStats {
    uint32_t Devices = 0;         // devices of the DALI lines
    uint32_t CountA = 0;
    uint32_t CountB = 0;
    uint32_t CountC = 0;
    uint32_t Status26Devices = 0; // devices whose node status has bit 26
    uint32_t Status3Devices = 0;  // devices whose node status has bit 3
    uint32_t CountD = 0;
    uint32_t CountE = 0;
    uint32_t NameCount = 0;
    std::vector<std::string> Names; // conditions that the check found
    uint32_t CountF = 0;            // routing entries that the check found
    uint32_t CountG = 0;            // DALI subnets in a given state
    uint32_t NestedRouters = 0;     // routers found below the local node
};

// A diagnostics message that carries a notification code.
struct DiagnosticEntry {
    uint32_t Code = 0;    // type in the low 29 bits, severity in the top 3
    uint32_t Address = 0; // the sender's IPv4 word, network order; 0 when unknown
    uint32_t Time = 0;
    std::string Text;
};

// What the store asks of the firewall checker; a missing function reports nothing.
struct FirewallCheckHooks {
    int32_t (*QueryFirewallProducts)() = nullptr;
    int32_t (*WarnDisabledRules)() = nullptr;
    void (*CheckRules)(std::vector<UserNotification>& out) = nullptr;
};

// The name of the current system root; false when there is none.
using CurrentRootNameSource = bool (*)(std::string& name);

class CUserNotification : public CSubject {
public:
    static constexpr uint32_t kTypeCount = 44;

    CUserNotification();
    ~CUserNotification();

    int32_t Notify(uint32_t type, const char* argument, int32_t value = 0, int32_t kind = 0);
    void Push(const UserNotification& record);
    bool Pop(UserNotification& out);
    void EnableNotifications();

    void PushWentOnline(const char* systemName);
    void PushWentOffline(const char* systemName);
    void PushLoadSummary(const SystemStats& stats);
    void PushFromDiagnostics(const DiagnosticEntry& entry);

    bool ToggleHandledFlag(size_t index);
    void RecalculateHighestSeverity();
    int32_t GetHighestSeverity() const;

    // Copies: producers may append while the caller reads.
    std::vector<UserNotification> GetNotifications() const;
    std::vector<UserNotification> GetLoadedNotifications() const;
    bool GetNotification(size_t index, UserNotification& out) const;
    bool GetLoadedNotification(size_t index, UserNotification& out) const;
    void ClearLoadedNotifications();
    int32_t GetHelpFor(size_t index) const;

    bool IsTypeEnabled(uint32_t type) const;
    void ToggleTypeEnabled(uint32_t type);
    void LoadPreferences();
    void SavePreferences();
    // The preference text of the enabled map, and reading one into it.
    std::string PreferencesText() const;
    void ApplyPreferencesText(const std::string& text);
    bool IsHiddenType(uint32_t type) const;

    // Files of the "Notifications" folder.
    void MakeFilePath();
    std::string GetNotificationsFolder() const;
    std::string GetFilePath() const;
    bool AppendToFile(const StoredUserNotification& stored);
    bool UpdateFile(size_t index);
    bool LoadFile(const std::string& path);
    // The two halves of the protected rewrite: the current file becomes the
    // backup; after a failed write the backup becomes the current file again.
    bool BackupFile(const std::string& backupPath);
    bool ExceptionHandler(const std::string& backupPath);

    // The neighbours the store asks; both answer "nothing" until set.
    void SetFirewallCheckHooks(const FirewallCheckHooks& hooks);
    void SetCurrentRootNameSource(CurrentRootNameSource source);

private:
    // Under the store lock; true when the record was kept and the observers are to be told.
    bool PushLocked(const UserNotification& record);
    void NotifyChanged();
    bool RewriteFileLocked();

    mutable CExLock m_csStore{"user_notification"};
    uint32_t m_NextSequence = 0;
    bool m_bNotifyEnabled = false;
    std::vector<UserNotification> m_Notifications;
    std::vector<UserNotification> m_Loaded;
    size_t m_ReadCursor = 0;
    int32_t m_HighestSeverity = 0;
    std::array<bool, kTypeCount> m_Enabled{};
    std::set<uint32_t> m_HiddenTypes;
    FirewallCheckHooks m_Firewall;
    CurrentRootNameSource m_RootName = nullptr;

    bool m_bFileWriting = true;
    std::string m_strFilePath;
    std::string m_strFolder;
    std::vector<StoredUserNotification> m_Stored;
    JsonCache m_cache;
};

// The store, built on first use.
CUserNotification& GetUserNotifications();

// A language text used as a format with one value: its first conversion is
// replaced by the value and "%%" becomes "%"; a text without a conversion stays
// as it is. Never runs printf on the text, so no text can break the call.
std::string FillTextFormat(const std::string& format, const std::string& value);
// The same with one value per conversion, in order, filled in one pass so that
// a value holding "%" is never read as a conversion.
std::string FillTextFormats(const std::string& format, std::initializer_list<std::string> values);
