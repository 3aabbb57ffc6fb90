#pragma once
// What a drop or a paste of object references or of a palette product does
// to the node it lands on: a node dropped on a group joins it (on the
// "Ungrouped" group it leaves its groups, after one question), a group
// dropped on a node makes the node join it, a group dropped on a group or a
// presence sensor on a group starts a drop wizard, a node dropped on a node of
// its kind or on a container copies through the clipboard rules, a design
// node dropped on a live one of its kind asks the main frame to link the two,
// and a palette product inserts new nodes.
//
// Each outcome has a quick test (while the mouse moves, no question, no
// change) and an action. Targets and sources are object references; every
// operation that resolves them holds the global system lock under its own
// name, across the questions and wizards it shows (the lock is recursive).
// Main thread.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

class QMimeData;
class CXTree;

class CDragAndDropHelper {
public:
    // The quick test of one reference: sourceWindow is the references' source
    // value (the window they came from). A copy the target cannot take is
    // reported to the user only inside a performed DropObjectRefs.
    static bool CanDropObjectRefOntoObjectRef(uint32_t sourceRef, uint32_t targetRef, bool copyModifier,
                                              uint32_t sourceWindow);
    // The action of one reference of a drop of count references. answer (-1
    // until the ungroup question was asked), confirmed (the copy confirmation)
    // and notify (a failure is to be reported as a notification) belong to
    // the caller's loop over the drop. False: the drop stops here.
    static bool DropObjectRefOntoObjectRef(uint32_t sourceRef, uint32_t targetRef, uint32_t count, int32_t& answer,
                                           bool copyModifier, bool& confirmed, bool& notify);

    // The effect of dropping the data's palette product on the target: 1 copy or 0.
    static uint32_t CanDropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef);
    // Inserts nodes of the product under the target, or beside it when the
    // target cannot take it; tree may be null; ask shows the insert dialog.
    // True when nodes were inserted.
    static bool DropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef, CXTree* tree, bool ask);

    // Whether Shift is held now; a group dropped on a group shows its wizard
    // with it even when the default event is chosen. Null: the keyboard's.
    using ShiftReader = bool (*)();
    static void SetShiftReader(ShiftReader reader);
};

// The drop of every reference in the data on the target: 2 (move) when at
// least one may be (with perform: was) dropped, else 0. Without perform it
// only tests. copyModifier: Shift is held (a paste always sets it).
uint32_t DropObjectRefs(const QMimeData* data, uint32_t targetRef, bool perform, bool copyModifier);
// A paste: DropObjectRefs with the copy modifier set.
uint32_t PasteObjectRefs(const QMimeData* data, uint32_t targetRef, bool perform);
// Reads the data's references into clipboardRefs; true when there is exactly
// one, it names a live node, and every selected reference names a live node
// of its sub-family (one copied node pasted onto several of its kind).
bool ClipboardMatchesSelection(const QMimeData* data, const std::vector<uint32_t>& selectedRefs,
                               std::vector<uint32_t>& clipboardRefs);

// Formats into a buffer of kFormatText200Size bytes, writing at most count
// characters (never more than the buffer holds, never a part of a UTF-8
// character) and a terminating null; the characters written. The error-report
// dialog formats its lines with it.
constexpr size_t kFormatText200Size = 200;
size_t FormatText200(char* buffer, size_t count, const char* format, va_list arguments);
