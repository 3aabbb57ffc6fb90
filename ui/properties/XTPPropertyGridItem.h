#pragma once
// One item of the property grid, without a window: caption, value text and
// the default text it is compared with, the item's key and data word, its
// read-only, hidden and expanded states, and the items under it. The grid
// window shows these items; the apply worker converts their texts back into
// raw property values. Items are owned by their parent item.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXTPPropertyGridItem {
public:
    // Item flags of the in-place editing.
    static constexpr uint32_t kFlagHasEdit = 0x1;
    static constexpr uint32_t kFlagHasComboButton = 0x2;
    static constexpr uint32_t kFlagHasExpandButton = 0x4;

    // The caption is split at the first "\n" into name and description. The
    // value text is also the default text, so a new item counts as unchanged.
    explicit CXTPPropertyGridItem(const std::string& caption, const std::string& value = std::string());
    virtual ~CXTPPropertyGridItem();
    CXTPPropertyGridItem(const CXTPPropertyGridItem&) = delete;
    CXTPPropertyGridItem& operator=(const CXTPPropertyGridItem&) = delete;

    // The property key (child items copy it or take -1).
    uint32_t GetID() const { return m_ID; }
    void SetID(uint32_t id) { m_ID = id; }
    // The data word: the general type in the high 16 bits, the value length in the low 16.
    uint32_t GetItemData() const { return m_ItemData; }
    void SetItemData(uint32_t data) { m_ItemData = data; }
    uint16_t GetGeneralType() const { return static_cast<uint16_t>(m_ItemData >> 16); }
    uint16_t GetValueLength() const { return static_cast<uint16_t>(m_ItemData & 0xFFFF); }

    const std::string& GetCaption() const { return m_Caption; }
    const std::string& GetDescription() const { return m_Description; }
    void SetDescription(const std::string& description) { m_Description = description; }

    const std::string& GetValue() const { return m_Value; }
    // Sets the value text (an enumeration item also selects the matching choice).
    virtual void SetValue(const std::string& value);
    // The text the grid shows for the value (a masked item hides it).
    virtual std::string GetDisplayValue() const { return m_Value; }
    const std::string& GetDefaultValue() const { return m_DefaultValue; }
    void SetDefaultValue(const std::string& value) { m_DefaultValue = value; }
    // Value and default text both.
    void SetValueAndDefault(const std::string& value);

    // The value text differs from the default text.
    virtual bool IsValueChanged() const;
    // A new value text was chosen or typed.
    virtual void OnValueChanged(const std::string& value);
    // Whether a new value is announced to the grid's owner once taken; an
    // item that keeps its change to itself is found through IsValueChanged.
    virtual bool NotifiesValueChange() const { return true; }
    // The in-place edit is about to open; false refuses it.
    virtual bool OnRequestEdit();
    // A typed text is about to be taken; the item may rewrite it; false refuses it.
    virtual bool OnAfterEdit(std::string& text);
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // The road of a typed text: OnAfterEdit, then OnValueChanged when it was
    // taken. False when the item is read-only or refused the text.
    bool CommitEdit(std::string text);
    // What the user is to be told of the text last typed: why it was refused,
    // or how it was changed to fit; empty when it was taken as typed. Reading
    // it clears it.
    std::string TakeEntryNotice();

    // A child item may answer its parent's flag.
    virtual bool GetReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly = true) { m_bReadOnly = readOnly; }
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    bool IsExpanded() const { return m_bExpanded; }
    void Expand() { m_bExpanded = true; }
    void Collapse() { m_bExpanded = false; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    // Lines of a multi-line text item; 1 for a single line.
    uint32_t GetMultiLineCount() const { return m_MultiLineCount; }
    void SetMultiLineCount(uint32_t lines) { m_MultiLineCount = lines; }

    // Takes the item under this one and returns it.
    CXTPPropertyGridItem* AddChildItem(std::unique_ptr<CXTPPropertyGridItem> child);
    // Takes the child out from under this item and hands it over (null when
    // it is no child here): whoever may still hold it decides when it goes.
    std::unique_ptr<CXTPPropertyGridItem> RemoveChildItem(const CXTPPropertyGridItem* child);
    const std::vector<std::unique_ptr<CXTPPropertyGridItem>>& GetChildren() const { return m_Children; }
    CXTPPropertyGridItem* GetParentItem() const { return m_pParent; }
    // Called when the item has been inserted under a parent.
    virtual void OnAddChildItem() {}

protected:
    // For OnAfterEdit: the user is told this once the edit has ended.
    void SetEntryNotice(std::string notice) { m_EntryNotice = std::move(notice); }

private:
    uint32_t m_ID = 0;
    uint32_t m_ItemData = 0;
    std::string m_Caption;
    std::string m_Description;
    std::string m_Value;
    std::string m_DefaultValue;
    std::string m_EntryNotice;
    bool m_bReadOnly = false;
    bool m_bHidden = false;
    bool m_bExpanded = false;
    uint32_t m_Flags = kFlagHasEdit;
    uint32_t m_MultiLineCount = 1;
    CXTPPropertyGridItem* m_pParent = nullptr;
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_Children;
};
