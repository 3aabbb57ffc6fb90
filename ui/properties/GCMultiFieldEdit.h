#pragma once
// A single-line text of fixed layout: an optional prefix, fields with fixed
// separator texts between them, an optional suffix. One field at a time is
// current and shown as the selection; arrows and Space move between the
// fields and a click picks one. What keys and characters do to a field is
// the subclasses' business: they format their field objects to the fields'
// widths and hand the texts over. Without a window the text is still built,
// so the decisions can be followed headless.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IMultiFieldWindow;

class CGCNumBase;

class CGCMultiFieldEdit {
public:
    // The key codes of the key-down handling.
    static constexpr uint32_t kKeyBack = 0x08;
    static constexpr uint32_t kKeySpace = 0x20;
    static constexpr uint32_t kKeyLeft = 0x25;
    static constexpr uint32_t kKeyUp = 0x26;
    static constexpr uint32_t kKeyRight = 0x27;
    static constexpr uint32_t kKeyDown = 0x28;
    static constexpr uint32_t kKeyDelete = 0x2E;

    CGCMultiFieldEdit() = default;
    virtual ~CGCMultiFieldEdit() = default;
    CGCMultiFieldEdit(const CGCMultiFieldEdit&) = delete;
    CGCMultiFieldEdit& operator=(const CGCMultiFieldEdit&) = delete;

    // One separator stands between every two fields, or there is one per
    // neighbouring pair. False, with the layout as it was, for no separator,
    // a wrong count, no template or an empty template.
    bool SetFieldLayout(std::vector<std::string> templates, std::vector<std::string> separators, std::string prefix,
                        std::string suffix);
    bool SetFieldLayout(std::vector<std::string> templates, std::vector<std::string> separators,
                        std::string suffix);
    // Each text cut to its field's width; false, showing nothing new, with
    // fewer texts than fields.
    bool SetFieldTexts(const std::vector<std::string>& texts);
    void RefreshText();
    // False, keeping the current field, outside the fields.
    bool SelectField(int index);
    int GetCurrentField() const { return m_CurrentField; }
    int GetFieldCount() const { return m_FieldCount; }
    // [start, end) of the field in the text; {0, 0} outside the fields.
    std::pair<int, int> GetFieldRange(int index) const;
    const std::string& GetText() const { return m_Text; }
    bool IsLayoutSet() const { return m_bLayoutSet; }

    // The window that shows the text (none: headless); shown at once when a
    // layout exists.
    void SetWindow(IMultiFieldWindow* window);
    IMultiFieldWindow* GetWindow() const { return m_pWindow; }

    // Subclasses call the base first, then act on the current field.
    virtual void OnKeyDown(uint32_t key);
    // A typed character; the base ignores it.
    virtual void OnChar(char ch);
    void OnLButtonDown(int x, int y);
    void OnSetFocus();

    // Backspace and Delete reset a numeric field, Up and Down step it; true
    // when the key changed it (a null field takes nothing).
    static bool StepOrReset(CGCNumBase* field, uint32_t key);

    // The number of characters of a UTF-8 text.
    static int CharCount(const std::string& text);
    // Its first count characters.
    static std::string FirstChars(const std::string& text, int count);

private:
    void SelectCurrent();

    bool m_bLayoutSet = false;
    int m_FieldCount = 0;
    int m_CurrentField = -1;
    std::vector<std::pair<int, int>> m_Ranges;
    std::vector<int> m_Widths;
    std::vector<std::string> m_FieldTexts;
    std::vector<std::string> m_Separators;
    std::string m_Prefix;
    std::string m_Suffix;
    std::string m_Text;
    IMultiFieldWindow* m_pWindow = nullptr;
};
