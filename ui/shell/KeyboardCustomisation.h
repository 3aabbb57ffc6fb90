#pragma once
// The keys that run the main window's commands, as the user may change them:
// which keys a command has, which command a key runs, giving a key to a
// command (the command that had it loses it), and the text the keys are kept
// as between runs. Key texts are portable key-sequence texts, one combination
// each; the window's toolkit says which texts are keys (the canonical hook).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKeyboardCustomisation {
public:
    struct Assignment {
        int32_t commandId = 0;
        std::string keys;
        bool operator==(const Assignment&) const = default;
    };
    // The key's canonical text, empty when the text names no single key combination.
    using Canonical = std::function<std::string(const std::string& keys)>;

    // defaults: the keys as the program has them.
    explicit CKeyboardCustomisation(std::vector<Assignment> defaults);

    const std::vector<Assignment>& Assignments() const { return m_Assignments; }
    const std::vector<Assignment>& Defaults() const { return m_Defaults; }
    bool IsDefault() const { return m_Assignments == m_Defaults; }
    // Takes these keys; a key given twice stays with its first command.
    void SetAssignments(const std::vector<Assignment>& assignments);

    // The command's keys in the order they were given.
    std::vector<std::string> KeysOf(int32_t commandId) const;
    // The command the keys run; 0 when none.
    int32_t CommandOf(const std::string& keys) const;
    // Gives the keys to the command; the command that had them loses them
    // (previousOwner, 0 when none). False, changing nothing, for no command,
    // empty keys or keys the command has already.
    bool Assign(int32_t commandId, const std::string& keys, int32_t* previousOwner = nullptr);
    bool Remove(int32_t commandId, const std::string& keys);
    void Reset() { m_Assignments = m_Defaults; }

    // The commands whose keys differ between this table and another.
    std::vector<int32_t> ChangedCommands(const std::vector<Assignment>& other) const;

    // The kept form: empty while the keys are the program's own (so that its
    // own keys follow a newer program), else a version, then every
    // command=keys pair.
    std::string Stored() const;
    // Takes the keys of a kept form. Empty text gives false and changes
    // nothing, as does text of an unknown form (logged); a bad entry among
    // good ones (no command, keys the toolkit does not know, a key that runs
    // another command already) is logged and skipped.
    bool Read(const std::string& text, const Canonical& canonical);

    static constexpr size_t kMaxStoredLength = 16384;
    static constexpr size_t kMaxKeysLength = 64;
    // Command ids are 16-bit words.
    static constexpr int32_t kLastCommandId = 65535;

private:
    std::vector<Assignment> m_Defaults;
    std::vector<Assignment> m_Assignments;
};
