#pragma once
// The copy engine under the paste and drop rules: it copies a source node's
// settings onto an existing node (the target itself, or the target's child at
// the source's address) or makes a new node of the source's product under the
// target and fills it from the source. A copy overwrites the target's whole
// field store and variable-length fields, then puts back what makes the target
// itself: its address, unique id, node status, random address and byte 15 of
// its memory image, router network address, reference number and groups.
//
// Every refusal sets the process-wide last copy error (a language text id) and,
// when the diagnostics writer is active, writes a line. Main thread, under the
// global system lock held by the caller; the node operations take the node
// locks they need themselves.
#include <cstdint>

#include "ui/trees/PasteContext.h"

class CXNode;

class NodeCopier {
public:
    // Language text ids of the refusals (the last copy error).
    static constexpr uint32_t kParameterError = 3089;
    static constexpr uint32_t kOutOfBoxTarget = 3090;
    static constexpr uint32_t kCopyFailed = 3091;
    static constexpr uint32_t kLogicError = 3092;
    static constexpr uint32_t kTargetNotEmpty = 3093;
    static constexpr uint32_t kSameNode = 3094;
    static constexpr uint32_t kNotSameSubtype = 3095;

    // Copies onto a matching node or into a new child of the target: the node
    // written, or null (the last copy error says why).
    static CXNode* CopyNodeInto(CXNode* source, CXNode* target, PasteContext& context);
    // Copies the fields of source onto target and restores the target's
    // identity; isNew: the target was just made for this copy; keepFreeAddress:
    // a new entry keeps the free address it was given.
    static bool CopyNodeData(CXNode* source, CXNode* target, bool isNew, bool keepFreeAddress);
    // The address (node id) for a new copy of the source under the parent.
    static uint32_t ChooseAddressForCopy(const CXNode* source, CXNode* parent, const PasteContext& context);

    // A router: the parent has a router of its address; any other node: the
    // parent has a child at its id.
    static bool IsIdInUse(const CXNode* node, const CXNode* parent);
    // The id of the parent's first child whose address text is the router's, or -1.
    static int64_t FindRouterByAddress(const CXNode* router, const CXNode* parent);
    // The parent's child at the node's id is the node itself.
    static bool IsChildOfParent(const CXNode* node, const CXNode* parent);

    // The language text id of the last refusal, 0 when none; the paste rules
    // set their own refusals here too, and clear it before an action.
    static uint32_t LastCopyError();
    static void SetLastCopyError(uint32_t id);
    // How many nodes the copies of this process have written so far: an
    // action that stops part way tells by it whether it changed anything.
    static uint64_t WrittenCount();
    // A refusal: its diagnostics line with the text, and its id as the last copy error.
    static void Refuse(uint32_t id, const char* text);
};
