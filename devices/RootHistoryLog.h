#pragma once
// CRootHistoryLog: one history node of a system root (the workgroup history,
// the event log or the emergency log) as the root sees its logs. The root
// owns it, and through it the node; each message the root logs goes to the
// node's message entry with its source.
#include <memory>
#include <string>

#include "system/RootServices.h"

class CHistoryBaseDE;

class CRootHistoryLog : public IRootLog {
public:
    explicit CRootHistoryLog(std::unique_ptr<CHistoryBaseDE> history);
    ~CRootHistoryLog() override;

    void LogMessage(const CXMsg& msg, uint32_t source, uint32_t arg) override;
    CXNode* GetNode() override;
    CHistoryBaseDE* GetHistory() const { return m_pHistory.get(); }

    // The root's maker of its logs: each history named name and given owner as its system root.
    static std::unique_ptr<IRootLog> Make(RootLogKind kind, const std::string& name, CSysXRoot* owner);
    // Installs the makers of the root's logs and of the routers' histories.
    static void Install();

private:
    std::unique_ptr<CHistoryBaseDE> m_pHistory;
    const bool m_bEmergency; // the emergency log, which raises the new-results flag
};
