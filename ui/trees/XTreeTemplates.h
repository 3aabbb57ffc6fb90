#pragma once
// Node templates of the device and conditions trees, apart from the windows:
// the two JSON documents, writing them and reading them back.
//
// A template is a JSON object written in the pretty form (four blanks) with
// one line end. A conditions template is {"type": "conditions", "operations":
// [...]}, a device template {"namePrefix": "", "offset": 100, "groupMap": [],
// "exclusions": [0], "operations": [...]}; each operation is a node's own
// serialisation. Applying a device template changes the existing nodes at
// the operations' addresses and creates none; a conditions template goes
// whole to the local node's conditions container.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "system/Win32FileMngr.h"

class CXNode;
class CSysXRoot;
struct TreeSelection;

class CXTreeTemplates {
public:
    enum class Kind { Conditions, Device };

    static constexpr uint32_t kProgressType = 1497;
    static constexpr uint32_t kSuccessNotification = 36;
    static constexpr uint32_t kFailureNotification = 37;
    static constexpr uint32_t kSaveCommand = 51675;
    static constexpr uint32_t kApplyCommand = 51676;
    static constexpr uint32_t kApplyTitleTextId = 3070;
    static constexpr uint32_t kSaveTitleTextId = 3071;
    static constexpr uint32_t kOpenTitleTextId = 3072;
    static constexpr uint32_t kFilterTextId = 3073;
    static constexpr uint32_t kReadFailedTextId = 3074;
    static constexpr uint32_t kWriteFailedTextId = 3075;
    static constexpr uint32_t kSavedTextId = 3076;
    static constexpr uint32_t kConfirmApplyTextId = 3077;
    // The dialog flag that asks before an existing file is overwritten.
    static constexpr uint32_t kOverwritePrompt = 0x2;

    // The file dialog's settings: save (open false) or open, for the tree's kind.
    static FileDialogSettings DialogSettings(Kind kind, bool open);

    // The empty document of the kind.
    static void NewDocument(Kind kind, rapidjson::Document& document);
    // The text written to the file: pretty, four blanks, one line end.
    static std::string DocumentText(const rapidjson::Value& document);

    // Saves the nodes of the references (resolve: the live node, else null,
    // asked under the global system lock) to path, with the progress record
    // counting them, and tells the user how it went. A node gone meanwhile is
    // reported (an assertion of module) and left out. An existing file is
    // replaced only by a complete one. True when the file was written.
    static bool SaveTemplate(Kind kind, const std::vector<uint32_t>& refs,
                             const std::function<CXNode*(uint32_t)>& resolve, const std::string& path,
                             const char* module);

    // The file parsed into document; false, the user told, when it cannot be
    // read, is no JSON or has no object at its root.
    static bool ReadTemplate(const std::string& path, rapidjson::Document& document);
    // Applies a conditions template to the conditions container of the
    // application root's local domain (the local node while live):
    // the number of its operations, 0 when it could not be read.
    static uint32_t LoadConditionsTemplate(const std::string& path);
    // Applies a device template to the application root: the number of
    // operations whose node exists and read its element.
    static uint32_t LoadDeviceTemplate(const std::string& path);
    // The node of the address in root: the router whose 24-bit router id
    // matches the address's, then the child of each non-zero number minus
    // one in turn; null (reported) when one is missing.
    static CXNode* FindNode(const CSysXRoot& root, const TreeSelection& address);
};
