#pragma once
// Process-wide containers that belong each to one module: pending work, caches
// and fixed conversion maps. Each is created empty before any code of its owner
// runs and is touched only by the owner's operations, under the owner's rules;
// the ones that hold owned objects free them when the process ends. A list of
// node pointers never owns its nodes: a user tests each pointer against the node
// registry before use.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CXNode;

// One context-menu item record. The context-menu module lays out its own record;
// this one holds what its users need meanwhile.
struct MenuItem {
    uint32_t commandId = 0;
    uint32_t textId = 0; // language text id
    std::string text;    // literal text
    uint32_t flags = 0;
};

// A panel key's bitmap in a memory drawing context. The device panels' drawing
// object replaces it; until then nothing is drawn.
struct KeyBitmap {};

// Progress records: the node list of their observer notifications. Never filled.
extern const std::vector<CXNode*> EmptyNodeList;

// Error reports: the lines of the report e-mail, ending with the line "NULL".
extern std::vector<std::string> ErrorReportMailLines;

// The system root's edit pipeline. Group numbers appear once each and never 0;
// router identities are in network byte order, ordered by their numeric value.
extern std::vector<uint32_t> ChangedLogicGroups;
extern std::vector<uint32_t> RetiredGroups;
extern std::set<uint32_t> RoutersToReceiveLogic;
extern std::set<uint32_t> RoutersToPrune;

// Adds a group number to ChangedLogicGroups or RetiredGroups: false, and nothing
// added, for group 0 or a number already listed.
bool AddGroupNumberOnce(std::vector<uint32_t>& groups, uint32_t group);

// Context menus: the items collected by the right-click handlers.
extern std::vector<MenuItem> ContextMenuItems;

// Trees and main frame: container nodes whose tree item must be redrawn.
extern std::vector<CXNode*> TreeRepaintQueue;

// Properties view: the nodes whose properties are shown.
extern std::vector<CXNode*> PropertiesSelection;

// Device panels: bitmap number -> its bitmap; a bitmap that could not be
// created is entered as null.
extern std::map<uint32_t, std::unique_ptr<KeyBitmap>> KeyBitmapCache;

// Text-protocol server: command number -> display name.
extern std::map<uint32_t, std::string> BrenikNetCommandNames;

// A copy of the command's display name; empty, and nothing entered, for a number
// the map does not hold.
std::string GetBrenikNetCommandName(uint32_t command);

// Escaped-text conversion: the letter after a backslash -> the byte it stands
// for, and the inverse. Filled during static initialisation, before any thread
// can read them, and never changed.
extern const std::map<char, char> EscapeLetterToChar;
extern const std::map<char, char> EscapeCharToLetter;
