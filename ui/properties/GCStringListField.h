#pragma once
// A field that shows one of a list of texts, chosen by typing the start of
// one (ignoring case) or by stepping through the list.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/properties/GCTextBase.h"

class CGCStringListField : public CGCTextBase {
public:
    // Type-ahead: the typed prefix picks the first item it starts; without
    // one it restarts with this character alone; still none: false.
    bool OnChar(char ch) override;
    void Reset() override;
    std::string GetText() const override;
    bool IsGreater(const std::string& text) const override { return GetText() > text; }
    bool IsLess(const std::string& text) const override { return GetText() < text; }
    bool IsEqual(const std::string& text) const override { return GetText() == text; }

    // The current item's text after adding (the first item becomes current).
    std::string AddItem(const std::string& text);
    void ClearItems();
    // Whether the removed item was the current one; false for no such item.
    bool RemoveItem(int32_t index);
    // Ignoring case; -1 when none.
    int32_t FindItem(const std::string& text) const;
    // The item of exactly that text becomes current; without one nothing changes.
    void SelectItem(const std::string& text);
    std::string GetItem(int32_t index) const;
    // Both wrap around; empty and no change without items.
    std::string NextItem();
    std::string PreviousItem();
    int32_t GetCurrent() const { return m_Current; }

private:
    bool FindPrefix();

    std::string m_Typed;
    int32_t m_Current = -1;
    std::vector<std::string> m_Items;
};
