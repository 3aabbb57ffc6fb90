#include "ui/trees/ClipboardRules.h"

// Refuses every copy until the rules are written.

const uint64_t RouterProductA = 0;
const uint64_t RouterProductB = 0;
const uint64_t RouterProductC = 0;

bool CanCopyNodeOntoNode(const CXNode*, const CXNode*, uint32_t) { return false; }
bool CopyNodeOntoNode(CXNode*, CXNode*, PasteContext&) { return false; }
bool ConfirmCopyNodeOntoNode(const CXNode*, const CXNode*, PasteContext&) { return false; }
std::string BuildCopyConfirmationText(const CXNode*, const CXNode*, uint32_t, bool) { return {}; }
void ReportCopyFailure(bool) {}
void ReportIncompatibleTarget(const CXNode*) {}
bool PasteIntoEmpty(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteWithIdCheck(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteSameProduct(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteAsChild(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteBracketWithTerms(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteBracketTree(CXNode*, CXNode*, PasteContext&) { return false; }
bool PasteNodeOntoNode(CXNode*, CXNode*, PasteContext&) { return false; }
bool CopyNodeTree(CXNode*, CXNode*, PasteContext&) { return false; }
bool CopyChildrenInto(CXNode*, CXNode*, PasteContext&) { return false; }
bool IsCopyConfirmationOn() { return false; }
void SetCopyConfirmation(bool) {}
bool IsCopyFailureReportOn() { return false; }
void SetCopyFailureReport(bool) {}
