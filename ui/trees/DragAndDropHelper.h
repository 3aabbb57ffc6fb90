#pragma once
// What a drop or a paste of object references or of a palette product does
// to the node it lands on. Until those rules exist every test here refuses
// (no drop effect) and every action does nothing, so trees and lists show
// no drop anywhere and change nothing; their own steps around these calls
// (highlight, live-mode refusal, target lookup) work as they will then.
//
// Targets are object references. Main thread.
#include <cstdint>
#include <vector>

class QMimeData;
class CXTree;

class CDragAndDropHelper {
public:
    // The effect of dropping the data's palette product on the target: 1 copy or 0.
    static uint32_t CanDropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef);
    // Inserts nodes of the product under the target; tree may be null; ask
    // shows the insert dialog. True when nodes were inserted.
    static bool DropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef, CXTree* tree, bool ask);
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
