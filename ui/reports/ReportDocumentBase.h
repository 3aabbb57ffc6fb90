#pragma once
// The data of one report: gathered from the model once, never refreshed. A
// document holds raw node pointers; the nodes may be deleted by the model at
// any time afterwards, so a node is used only under the global system lock
// and only after the node registry has confirmed it is still alive.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CXNode;
class IReportRecordsTarget;

enum ReportDocType : int {
    RDT_DIAGNOSTIC = 1,
    RDT_GROUPING = 2,
    RDT_DEVICES = 3,
    RDT_EMERGENCY = 4,
    RDT_BASE = 5,
};

class CReportDocumentBase {
public:
    virtual ~CReportDocumentBase() = default;

    virtual int GetReportDocType() const { return RDT_BASE; }

    // The number of records gathered.
    virtual size_t GetRecordCount() const { return 0; }
    // The raw node of a record (null beyond the records); never dereference it
    // without the registry check under the global lock: UseRecordNode does that.
    virtual CXNode* GetRecordNode(size_t /*index*/) const { return nullptr; }
    // The record's associated node (the diagnostic report's other party); null
    // for the other reports.
    virtual CXNode* GetAssociatedNode(size_t /*index*/) const { return nullptr; }

    // Runs use with the record's node while holding the global system lock,
    // when the node is still alive. False (use not called) for an index out of
    // range or a node that is gone.
    bool UseRecordNode(size_t index, const char* hint, const std::function<void(CXNode&)>& use) const;
    // The same for any raw node pointer the document holds.
    static bool UseLiveNode(CXNode* node, const char* hint, const std::function<void(CXNode&)>& use);

    // The views that show the document; AddRecords is called on each once the
    // data is gathered. A view detaches itself before it goes.
    void AddView(IReportRecordsTarget* view);
    void RemoveView(IReportRecordsTarget* view);
    void UpdateViews();

    const std::string& GetTitle() const { return m_Title; }
    void SetTitle(const std::string& title) { m_Title = title; }

private:
    std::vector<IReportRecordsTarget*> m_Views;
    std::string m_Title;
};
