#pragma once
// What a paste or a drop of one node onto another does: a copy of the source's
// settings onto the target (a node of its kind), or a copy of the source under
// the target (a container), by the rule that the table in model/ClipboardRules
// names for the pair of families; the questions asked before a copy and when
// an address is taken; the router products' limits on subnets; the reports of
// a refusal. Nothing here moves a node.
//
// Every function runs on the main thread while the caller holds the global
// system lock, across the questions too (the lock is recursive), so that no
// model thread changes the nodes between a question and the copy. Refusals
// leave a language text id in NodeCopier::LastCopyError.
#include <cstdint>
#include <string>

#include "ui/trees/PasteContext.h"

class CXNode;

// Sample GTIN-13 values (products/sample/RouterProductGtins.inc) of the three
// router products whose subnets are limited: A takes DALI subnets of any
// number, B also R-VOX and DMX subnets, C only the DALI subnet number 0.
extern const uint64_t RouterProductA;
extern const uint64_t RouterProductB;
extern const uint64_t RouterProductC;

// The source id (CClipboardDataWrapper::SourceIdOf) of the Groups pane's list
// while that list exists, 0 otherwise; the list sets it as it comes and goes.
void SetGroupsListSource(uint32_t sourceId);
uint32_t GetGroupsListSource();

// The quick test while the mouse moves: no question, no change, no error id.
// sourceWindow is the source value of the references (the window they came
// from): references of the Groups pane must be ordinary groups.
bool CanCopyNodeOntoNode(const CXNode* source, const CXNode* target, uint32_t sourceWindow);
// Confirms (once per action, through context.confirmed), finds the rule and
// runs it; true when the copy was made.
bool CopyNodeOntoNode(CXNode* source, CXNode* target, PasteContext& context);
// The question before a copy; true: go on.
bool ConfirmCopyNodeOntoNode(const CXNode* source, const CXNode* target, PasteContext& context);
std::string BuildCopyConfirmationText(const CXNode* source, const CXNode* target, uint32_t count, bool asNewCopy);
// Shows the last refusal (a user notification when notify is set, a box while
// the preference allows) and clears it; partial: the action had copied part
// of what it was to copy before it stopped, so "nothing was copied" is no report.
void ReportCopyFailure(bool notify, bool partial = false);
// Tells the user that the target cannot take the copy.
void ReportIncompatibleTarget(const CXNode* target);
// The same by the target's name, for a caller that must not hold the global
// lock while the box is up.
void ReportIncompatibleTargetNamed(const std::string& targetName);

// The rule operations of the table, and the two container copies that
// PasteNodeOntoNode uses.
bool PasteIntoEmpty(CXNode* source, CXNode* target, PasteContext& context);
bool PasteWithIdCheck(CXNode* source, CXNode* target, PasteContext& context);
bool PasteSameProduct(CXNode* source, CXNode* target, PasteContext& context);
bool PasteAsChild(CXNode* source, CXNode* target, PasteContext& context);
bool PasteBracketWithTerms(CXNode* source, CXNode* target, PasteContext& context);
bool PasteBracketTree(CXNode* source, CXNode* target, PasteContext& context);
bool PasteNodeOntoNode(CXNode* source, CXNode* target, PasteContext& context);
bool CopyNodeTree(CXNode* source, CXNode* target, PasteContext& context);
bool CopyChildrenInto(CXNode* source, CXNode* target, PasteContext& context);

// The two preferences (bits of the "More Preferences" word) that silence the
// questions; clearing one stores the word in the user profile.
bool IsCopyConfirmationOn();
void SetCopyConfirmation(bool on);
bool IsCopyFailureReportOn();
void SetCopyFailureReport(bool on);
