#pragma once
// Which node may be pasted or dropped onto which, and which copy rule does the
// work, keyed by the node families of target and source.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/tables/NodeFamilies.h"

// The copy operations a rule names; the drag-and-drop code carries them out.
enum class CopyRule : uint8_t {
    PasteIntoEmpty,        // the source's contents, only onto a target without children
    PasteWithIdCheck,      // a copy of the source under the target, asking when its address is taken
    PasteNodeOntoNode,     // the family-by-family copy
    PasteSameProduct,      // PasteAsChild, when both nodes are of the same product
    PasteAsChild,          // the source node alone
    PasteBracketWithTerms, // the node and its direct children
    PasteBracketTree,      // the node and all its descendants
};

struct ClipboardRuleRow {
    int32_t targetFamily;
    int32_t sourceFamily;
    CopyRule rule;
};

constexpr size_t kClipboardRuleCount = 34;

// The rules grouped by target family. A target family without a row accepts
// nothing; a source family without a row under a target may not be copied
// onto it.
extern const ClipboardRuleRow kClipboardRules[kClipboardRuleCount];

// The rule for a source of sourceFamily onto a target of targetFamily, or
// none: the copy is not allowed.
std::optional<CopyRule> LookupClipboardRule(int32_t targetFamily, int32_t sourceFamily);

// Whether the family is one of the target families of the table (the drag
// helper sends only such targets through the copy checks).
bool IsClipboardTargetFamily(int32_t targetFamily);

// The paste's "apply to all" answer to the address question: while true the
// question is not asked again. Every read of object references from a data
// object resets it. Main thread.
bool GetApplyToAll();
// Setting it false also forgets the remembered answer.
void SetApplyToAll(bool on);

// The replace choice of the apply-to-all answer: every later copy of the
// action whose address is taken copies onto the node there (true) or adds a
// new node (false), also when its caller made a fresh paste context. True
// until an answer is remembered, and again after SetApplyToAll(false).
bool GetApplyToAllReplaces();
void RememberApplyToAllReplaces(bool replaceExisting);
