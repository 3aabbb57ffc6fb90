/*
 * Keeps a table of command and key pairs beside the program's own table. Within the shown changes
 * each key has at most one command: Assign takes it from its owner first, while SetAssignments and
 * Read keep the first claim. Stored and Read carry the table as text, with KeptText escaping the
 * marks inside keys. The order of pairs matters, since comparisons with the defaults and the order
 * of a command's keys follow it.
 */
#include "ui/shell/KeyboardCustomisation.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <utility>

#include "foundation/Diagnostics.h"
#include "ui/shell/KeptText.h"

namespace {
constexpr const char* kVersion = "1";
constexpr char kVersionEnd = ';';
constexpr char kSeparator = ',';
constexpr char kPairMark = '=';
// The whole text must be a number from 1 to kLastCommandId: "12x" fails because parsing stops
// before the end, and "0" because 0 means no command.
bool ParseId(const std::string& text, int32_t& id)
{
    const char* end = text.data() + text.size();
    const auto [used, error] = std::from_chars(text.data(), end, id);
    return error == std::errc{} && used == end && id > 0 && id <= CKeyboardCustomisation::kLastCommandId;
}
} // namespace

CKeyboardCustomisation::CKeyboardCustomisation(std::vector<Assignment> defaults)
    : m_Defaults(std::move(defaults)), m_Assignments(m_Defaults)
{
}

void CKeyboardCustomisation::SetAssignments(const std::vector<Assignment>& assignments)
{
    m_Assignments.clear();
    // CommandOf searches the table being filled, so a later pair with the same keys finds the
    // earlier one and is dropped.
    for (const Assignment& assignment : assignments)
        if (assignment.commandId > 0 && !assignment.keys.empty() && CommandOf(assignment.keys) == 0)
            m_Assignments.push_back(assignment);
}

std::vector<std::string> CKeyboardCustomisation::KeysOf(int32_t commandId) const
{
    std::vector<std::string> keys;
    for (const Assignment& assignment : m_Assignments)
        if (assignment.commandId == commandId)
            keys.push_back(assignment.keys);
    return keys;
}

int32_t CKeyboardCustomisation::CommandOf(const std::string& keys) const
{
    for (const Assignment& assignment : m_Assignments)
        if (assignment.keys == keys)
            return assignment.commandId;
    return 0;
}

bool CKeyboardCustomisation::Assign(int32_t commandId, const std::string& keys, int32_t* previousOwner)
{
    // Set before the early returns, so the caller reads 0 whenever nothing was taken away.
    if (previousOwner != nullptr)
        *previousOwner = 0;
    if (commandId <= 0 || keys.empty())
        return false;
    const int32_t owner = CommandOf(keys);
    if (owner == commandId)
        return false;
    if (owner != 0)
        Remove(owner, keys);
    if (previousOwner != nullptr)
        *previousOwner = owner;
    m_Assignments.push_back({commandId, keys});
    return true;
}

bool CKeyboardCustomisation::Remove(int32_t commandId, const std::string& keys)
{
    // Both command and keys must match; keys held by another command stay where they are.
    const auto found = std::find(m_Assignments.begin(), m_Assignments.end(), Assignment{commandId, keys});
    if (found == m_Assignments.end())
        return false;
    m_Assignments.erase(found);
    return true;
}

std::vector<int32_t> CKeyboardCustomisation::ChangedCommands(const std::vector<Assignment>& other) const
{
    // The set holds each id of either table once, in ascending order, which is also the order of
    // the result. An id found in only one table counts as changed, because its key list in the
    // other is empty.
    std::set<int32_t> commands;
    for (const Assignment& assignment : m_Assignments)
        commands.insert(assignment.commandId);
    for (const Assignment& assignment : other)
        commands.insert(assignment.commandId);
    std::vector<int32_t> changed;
    for (const int32_t id : commands) {
        std::vector<std::string> theirs;
        for (const Assignment& assignment : other)
            if (assignment.commandId == id)
                theirs.push_back(assignment.keys);
        // Lists are compared in order, so the same keys given in another order also count as a
        // change.
        if (KeysOf(id) != theirs)
            changed.push_back(id);
    }
    return changed;
}

std::string CKeyboardCustomisation::Stored() const
{
    if (IsDefault())
        return {};
    // Command 100 with "Ctrl+," gives "1;100=Ctrl+%2C". A table emptied by the user, where the
    // defaults are not empty, gives "1;", which differs from the empty text of an unchanged table.
    std::string text = std::string(kVersion) + kVersionEnd;
    for (size_t i = 0; i < m_Assignments.size(); ++i) {
        if (i != 0)
            text += kSeparator;
        text += std::to_string(m_Assignments[i].commandId) + kPairMark + KeptText::Escaped(m_Assignments[i].keys);
    }
    return text;
}

bool CKeyboardCustomisation::Read(const std::string& text, const Canonical& canonical)
{
    if (text.empty())
        return false;
    if (text.size() > kMaxStoredLength) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CKeyboardCustomisation::Read: kept keys of %u characters ignored",
                 static_cast<unsigned>(text.size()));
        return false;
    }
    const size_t versionEnd = text.find(kVersionEnd);
    if (versionEnd == std::string::npos || text.compare(0, versionEnd, kVersion) != 0) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CKeyboardCustomisation::Read: kept keys of an unknown form ignored");
        return false;
    }
    std::vector<Assignment> assignments;
    // Splitting at every comma is sound because a comma within keys is kept as %2C.
    std::istringstream in(text.substr(versionEnd + 1));
    std::string item;
    while (std::getline(in, item, kSeparator)) {
        const size_t mark = item.find(kPairMark);
        Assignment assignment;
        std::string keys;
        // The length limit applies to the text while still escaped, where one mark takes three
        // characters. The tests run left to right, so the position of the mark is used only once
        // it is found.
        bool good = mark != std::string::npos && ParseId(item.substr(0, mark), assignment.commandId) &&
                    item.size() - mark - 1 <= kMaxKeysLength && KeptText::Unescaped(item.substr(mark + 1), keys) &&
                    !keys.empty();
        if (good) {
            // Made canonical before the search for duplicates, so two spellings of one combination
            // count as the same key. Without a hook the text is taken as it stands.
            assignment.keys = canonical ? canonical(keys) : keys;
            good = !assignment.keys.empty() &&
                   std::none_of(assignments.begin(), assignments.end(),
                                [&assignment](const Assignment& a) { return a.keys == assignment.keys; });
        }
        if (!good) {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CKeyboardCustomisation::Read: key entry '%s' skipped",
                     item.substr(0, 40).c_str());
            continue;
        }
        assignments.push_back(std::move(assignment));
    }
    // The table is replaced only here, so text refused above leaves the old keys. "1;" has no
    // entries and gives an empty table and true.
    m_Assignments = std::move(assignments);
    return true;
}
