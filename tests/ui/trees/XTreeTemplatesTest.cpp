/*
 * Drives saving and applying of JSON templates through the commands of the device tree and the
 * conditions tree. A fake frame supplies the chosen path and a fake dialog the answer, while the
 * files are really written to a temporary folder. Each test then judges the outcome by the file
 * read back, the nodes of a sample design, the notifications or the captured log. Saving starts
 * from the selected nodes, and applying goes from file choice through a yes/no question to the
 * reader.
 */
#include "ui/trees/XTreeTemplates.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/JsonFiles.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/XTreeConditions.h"
#include "ui/trees/XTreeDevice.h"

namespace {

// SetUp compares this with GetSubFamily() to find the line whose children become the test devices.
constexpr uint32_t kDaliLine = 7;

// The trees are members: the application object comes first.
struct QtAppFirst {
    QtAppFirst() { TestQtApp(); }
};

// Holds one design that both trees show. The trees are direct members and so outlive the design
// reset in TearDown, which is why their roots are taken away by hand.
class XTreeTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(design.get());
        // The search result is asserted before its children are taken, because the tests index up
        // to devices[4] without further checks on the line.
        line = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == kDaliLine; });
        ASSERT_NE(line, nullptr);
        devices = ChildrenOf(line);
        conditions = design->GetLocalDomain()->GetConditionsContainer();
        ASSERT_NE(conditions, nullptr);
        condition = conditions->GetChild(sampledesign::kSampleConditionId);
        ASSERT_NE(condition, nullptr);
        // The casts give both list entries one type; a braced list of two different pointer types
        // would not compile in a range-based for.
        for (CXTree* tree : {static_cast<CXTree*>(&deviceTree), static_cast<CXTree*>(&conditionsTree)}) {
            tree->SetFrame(&frame);
            tree->resize(400, 600);
            tree->show();
        }
        // The global node lock is held from here to the end of SetUp, covering the moment both
        // trees take their roots.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        deviceTree.SetDeviceRoot(design.get());
        conditionsTree.SetConditionsRoot(conditions);
        // The notification list is shared and not emptied here, so its length now is the baseline
        // from which Notices() counts.
        noticesBefore = GetUserNotifications().GetNotifications().size();
    }
    void TearDown() override
    {
        // The application root and both trees let go of the nodes before the design is destroyed,
        // since otherwise they would keep pointers to freed nodes. The products are unloaded after
        // the design that was built from them.
        CXNode::SetAppRoot(nullptr);
        deviceTree.SetRootNode(nullptr);
        conditionsTree.SetRootNode(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
        // The dialogs object is a fixture member and dies with it, so the global pointer must not
        // outlast the test.
        SetUserDialogs(nullptr);
    }
    // The notifications given since the test began.
    std::vector<UserNotification> Notices() const
    {
        std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
        // Copies the tail after the baseline: with 2 entries at the start and 3 now, it returns
        // the third alone.
        return std::vector<UserNotification>(all.begin() + static_cast<std::ptrdiff_t>(noticesBefore), all.end());
    }
    static std::string Text(uint32_t id) { return GetLang().GetText(id); }
    // Queues the path the fake frame hands out for the next file dialog, then runs the save
    // command. If the command opens no dialog, the path stays queued and would answer a later one.
    void Save(CXTree& tree, const std::string& path)
    {
        frame.chosenPaths.push_back(path);
        tree.OnTreeCommand(CXTreeTemplates::kSaveCommand);
    }
    // The path answers the file dialog and the answer goes to the question that follows it. Both
    // must be set before the command, which runs to its end within the call.
    void Apply(CXTree& tree, const std::string& path, DialogAnswer answer)
    {
        frame.chosenPaths.push_back(path);
        dialogs.answer = answer;
        tree.OnTreeCommand(CXTreeTemplates::kApplyCommand);
    }
    // RapidJSON keeps members in the order they were read, so comparing this list also checks the
    // order in which the file was written.
    static std::vector<std::string> MemberNames(const rapidjson::Value& object)
    {
        std::vector<std::string> names;
        for (const auto& member : object.GetObject())
            names.emplace_back(member.name.GetString());
        return names;
    }
    // Text that does not parse leaves a document that is not an object, and indexing that by name
    // would hit a RapidJSON assertion. Tests therefore check IsObject() first where the content is
    // in doubt.
    static rapidjson::Document Parsed(const std::string& path)
    {
        rapidjson::Document document;
        document.Parse(ReadText(path).c_str());
        return document;
    }

    // Members are constructed in declaration order, so this has to stay above the trees: Qt does
    // not allow a widget without an application object.
    QtAppFirst app;
    TempFolder data{"tessary-templates"};
    TempFolder folder{"tessary-templates-files"};
    RecordingDialogs dialogs;
    // Declared above the trees that are given its address, and therefore destroyed after them.
    RecordingTreeFrame frame;
    std::unique_ptr<CSysXRoot> design;
    CXNode* line = nullptr;
    std::vector<CXNode*> devices;
    CXParent* conditions = nullptr;
    CXNode* condition = nullptr;
    CXTreeDevice deviceTree;
    CXTreeConditions conditionsTree;
    size_t noticesBefore = 0;
};

} // namespace

TEST_F(XTreeTemplatesTest, EachTreeWritesItsDocumentPrettyWithOneLineEnd)
{
    // The texts the commands show are worded.
    for (uint32_t id : {1497u, 3069u, 3070u, 3071u, 3072u, 3073u, 3074u, 3075u, 3076u, 3077u})
        EXPECT_FALSE(Text(id).empty()) << id;
    // The last argument decides whether the selection is replaced: the first call leaves
    // devices[0] alone selected, the second adds devices[2]. The device template must then hold
    // two operations in that order.
    ASSERT_TRUE(deviceTree.ShowNode(devices[0], true, true));
    ASSERT_TRUE(deviceTree.ShowNode(devices[2], true, false));
    ASSERT_TRUE(conditionsTree.ShowNode(condition, true, true));
    struct Case {
        const char* name;
        CXTree* tree;
        std::vector<CXNode*> nodes;
        std::vector<std::string> members;
        uint32_t dialogFlags;
    };
    const Case cases[] = {
        {"devices", &deviceTree, {devices[0], devices[2]},
         {"namePrefix", "offset", "groupMap", "exclusions", "operations"}, 0},
        {"conditions", &conditionsTree, {condition}, {"type", "operations"}, CXTreeTemplates::kOverwritePrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".json");
        // Cleared for each case so that front() is the dialog of this save and not the one of the
        // case before.
        frame.fileDialogs.clear();
        const size_t before = Notices().size();
        Save(*c.tree, path);

        ASSERT_EQ(frame.fileDialogs.size(), 1u);
        const FileDialogSettings& dialog = frame.fileDialogs.front();
        EXPECT_EQ(dialog.mode, 0);
        EXPECT_EQ(dialog.flags, c.dialogFlags) << "only the conditions tree asks before overwriting";
        EXPECT_EQ(dialog.extensions, (std::vector<std::string>{"json"}));
        EXPECT_EQ(dialog.saveTitle, Text(CXTreeTemplates::kSaveTitleTextId));
        // The filter is the worded text followed by the pattern, with a closing bar after the last
        // part.
        EXPECT_EQ(dialog.saveFilter, Text(CXTreeTemplates::kFilterTextId) + " (*.json)|*.json|");

        const std::string text = ReadText(path);
        // Guards the next check, as substr throws when its start lies beyond the end of the text.
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << "one line end, after the root";
        // The 7 counts the opening brace, the line end, four blanks and the quote. For
        // "namePrefix", with 10 characters, the first 17 characters are compared.
        EXPECT_EQ(text.substr(0, 7 + c.members.front().size()), "{\n    \"" + c.members.front());
        const rapidjson::Document document = Parsed(path);
        ASSERT_TRUE(document.IsObject());
        EXPECT_EQ(MemberNames(document), c.members);
        const rapidjson::Value& operations = document["operations"];
        ASSERT_EQ(operations.Size(), c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            // Operations are matched to nodes by index, so this also fails when the template lists
            // them in another order than the selection.
            EXPECT_EQ(std::string(operations[i]["name"].GetString()), c.nodes[i]->GetName());
            // The device reader finds each node again by it.
            if (c.tree == &deviceTree) {
                EXPECT_EQ(std::string(operations[i]["address"].GetString()), c.nodes[i]->GetAddressPath());
            }
        }
        // The operations sit one level deeper, under the root's four blanks.
        EXPECT_NE(text.find("\n        {\n            \""), std::string::npos);

        EXPECT_EQ(GetProgressInfo().GetType(), CXTreeTemplates::kProgressType);
        // The progress limit is the number of nodes saved, 2 for the devices and 1 for the
        // conditions, and the value must have reached it by the end.
        EXPECT_EQ(GetProgressInfo().GetLimit(), c.nodes.size());
        EXPECT_EQ(GetProgressInfo().GetValue(), c.nodes.size());
        const std::vector<UserNotification> notices = Notices();
        ASSERT_EQ(notices.size(), before + 1);
        // Type 36 comes with the text for a finished save; the tests of failed writes and reads
        // expect 37 instead.
        EXPECT_EQ(notices.back().Type, 36);
        EXPECT_EQ(notices.back().Message, Text(CXTreeTemplates::kSavedTextId));
    }
    // Both files exist once the loop is done. The members checked here do not come from the
    // selected nodes but are fixed values of a newly saved device template.
    const rapidjson::Document device = Parsed(folder / "devices.json");
    EXPECT_EQ(std::string(device["namePrefix"].GetString()), "");
    EXPECT_EQ(device["offset"].GetUint(), 100u);
    EXPECT_TRUE(device["groupMap"].IsArray() && device["groupMap"].Empty());
    ASSERT_EQ(device["exclusions"].Size(), 1u);
    EXPECT_EQ(device["exclusions"][0].GetUint(), 0u);
    EXPECT_EQ(std::string(Parsed(folder / "conditions.json")["type"].GetString()), "conditions");
}

TEST_F(XTreeTemplatesTest, WithNothingSelectedTheRememberedNodeIsSaved)
{
    ASSERT_TRUE(deviceTree.ShowNode(devices[1], true, true));
    {
        // The selection goes without the tree hearing of it: the node stays remembered.
        QSignalBlocker block(&deviceTree);
        deviceTree.clearSelection();
    }
    // Proves the fallback is really reached: if an item were still selected, the test would pass
    // without touching the remembered node.
    ASSERT_EQ(deviceTree.GetSelectedCount(), 0u);
    const std::string path = folder / "remembered.json";
    Save(deviceTree, path);
    const rapidjson::Document document = Parsed(path);
    ASSERT_TRUE(document.IsObject());
    ASSERT_EQ(document["operations"].Size(), 1u);
    EXPECT_EQ(std::string(document["operations"][0]["name"].GetString()), devices[1]->GetName());

    // Nothing selected and nothing remembered: no dialog at all.
    ASSERT_TRUE(deviceTree.ShowNode(devices[1], true, true));
    // Without the blocker the tree does hear of the cleared selection and forgets the node, which
    // the next line confirms. That is the only difference from the first half of the test.
    deviceTree.clearSelection();
    ASSERT_EQ(deviceTree.GetRememberedRef(), 0u);
    frame.fileDialogs.clear();
    Save(deviceTree, folder / "nothing.json");
    EXPECT_TRUE(frame.fileDialogs.empty());
    // No dialog opened, so the path queued by Save() was never taken and is dropped here.
    frame.chosenPaths.clear();
}

TEST_F(XTreeTemplatesTest, AFailedWriteReportsItsErrorAndAReplacementIsWhole)
{
    ASSERT_TRUE(deviceTree.ShowNode(devices[0], true, true));
    // The folder in this path does not exist, so opening the file fails with ENOENT, and the
    // message is expected to carry that error's system text.
    const std::string missing = (folder / "no such folder") + "/template.json";
    Save(deviceTree, missing);
    std::vector<UserNotification> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.back().Type, 37) << "not reported as saved";
    EXPECT_EQ(notices.back().Message, FillTextFormat(Text(CXTreeTemplates::kWriteFailedTextId), std::strerror(ENOENT)));

    // An existing longer file is replaced by the template alone, nothing of it left.
    const std::string path = folder / "existing.json";
    // The old content has to be longer than the template; writing over a shorter file could not
    // show whether a remainder is left at the end.
    WriteText(path, std::string(20000, 'x'));
    Save(deviceTree, path);
    const std::string text = ReadText(path);
    // Searches for 21 x in a row, because a single x could rightly occur in the template's own
    // text.
    EXPECT_EQ(text.find('x' + std::string(20, 'x')), std::string::npos);
    EXPECT_TRUE(Parsed(path).IsObject());
    EXPECT_EQ(text.back(), '\n');

    // A cancelled dialog writes and tells nothing.
    const size_t before = Notices().size();
    // No path is queued, which the fake frame treats as a cancelled dialog.
    deviceTree.OnTreeCommand(CXTreeTemplates::kSaveCommand);
    EXPECT_EQ(Notices().size(), before);
}

TEST_F(XTreeTemplatesTest, ANodeGoneMeanwhileIsReportedAndLeftOut)
{
    const std::string path = folder / "gone.json";
    CaptureLog();
    // References 1 and 3 still name their devices; 2 names a node gone since.
    const auto resolve = [this](uint32_t ref) -> CXNode* { return ref == 2 ? nullptr : devices[ref]; };
    // Called directly rather than through a tree, so that the list of references can contain a
    // dead one. A missing node does not fail the save: the result is still true.
    ASSERT_TRUE(CXTreeTemplates::SaveTemplate(CXTreeTemplates::Kind::Device, {1, 2, 3}, resolve, path, "XTreeDevice"));
    const rapidjson::Document document = Parsed(path);
    ASSERT_TRUE(document.IsObject());
    ASSERT_EQ(document["operations"].Size(), 2u);
    EXPECT_EQ(std::string(document["operations"][0]["name"].GetString()), devices[1]->GetName());
    EXPECT_EQ(std::string(document["operations"][1]["name"].GetString()), devices[3]->GetName());
    // The name passed as the last argument turns up in the log line, and the one missing node
    // causes exactly one such line.
    EXPECT_EQ(LinesContaining("Assert in file XTreeDevice line").size(), 1u);
    // The value reaches 3 although only two operations were written, so the progress still ends at
    // its limit when nodes are missing.
    EXPECT_EQ(GetProgressInfo().GetValue(), 3u) << "the progress counts every reference";
}

TEST_F(XTreeTemplatesTest, NoToTheQuestionReadsNothing)
{
    const std::string path = folder / "broken.json";
    // The content is broken on purpose: any attempt to read it would leave a notification, which
    // makes the absence of one after No meaningful.
    WriteText(path, "not json");
    Apply(deviceTree, path, DA_No);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, FillTextFormat(Text(CXTreeTemplates::kConfirmApplyTextId), path));
    EXPECT_EQ(dialogs.asked[0].caption, Text(CXTreeTemplates::kApplyTitleTextId));
    EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Warning);
    EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);
    ASSERT_EQ(frame.fileDialogs.size(), 1u);
    EXPECT_EQ(frame.fileDialogs[0].mode, 1);
    EXPECT_EQ(frame.fileDialogs[0].openTitle, Text(CXTreeTemplates::kOpenTitleTextId));
    EXPECT_EQ(frame.fileDialogs[0].openFilter, Text(CXTreeTemplates::kFilterTextId) + " (*.json)|*.json|");
    EXPECT_TRUE(Notices().empty()) << "the file was never read";
    EXPECT_TRUE(LinesContaining("Parsing of template").empty());

    // The counterpart to the No case: the same file with Yes gives one notification, so the
    // silence before came from the answer.
    Apply(deviceTree, path, DA_Yes);
    ASSERT_EQ(Notices().size(), 1u) << "Yes reads it";
}

TEST_F(XTreeTemplatesTest, AFileThatIsNoTemplateIsToldAndChangesNothing)
{
    // The brackets balance, so the text is well-formed JSON and only its depth is extreme. Its
    // root is an array too, so the expected reason is the same as for the array row; the point is
    // that the reader returns at all.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"not json", "{\"operations\": [", "Parsing failed"},
        {"array root", "[{\"address\": \"192.0.2.10.1.1\", \"name\": \"Changed\"}]", "Parsing failed"},
        // Nesting this deep would exhaust a recursive parser's stack.
        {"deep nesting", deep, "Parsing failed"},
        {"missing file", "", "Failed to create file"},
    };
    const std::string name = devices[0]->GetName();
    for (const Case& c : cases) {
        for (CXTree* tree : {static_cast<CXTree*>(&deviceTree), static_cast<CXTree*>(&conditionsTree)}) {
            SCOPED_TRACE(std::string(c.name) + (tree == &deviceTree ? ", devices" : ", conditions"));
            CaptureLog();
            const std::string path = folder / (std::string(c.name) + ".json");
            // Empty text marks the case whose file is never written, so the path names nothing and
            // the reader fails before parsing.
            if (!c.text.empty())
                WriteText(path, c.text);
            const size_t before = Notices().size();
            // Counted before applying, because the conditions reader creates nodes and a refused
            // file must not leave even one behind.
            const size_t conditionCount = ChildrenOf(conditions).size();
            Apply(*tree, path, DA_Yes);
            const std::vector<UserNotification> notices = Notices();
            ASSERT_EQ(notices.size(), before + 1);
            EXPECT_EQ(notices.back().Type, 37);
            EXPECT_EQ(notices.back().Message, FillTextFormat(Text(CXTreeTemplates::kReadFailedTextId), c.reason));
            // The log line about parsing is expected only where a file existed to be parsed.
            if (!c.text.empty()) {
                EXPECT_EQ(LinesContaining("Parsing of template \"" + path + "\" failed.").size(), 1u);
            }
            EXPECT_EQ(devices[0]->GetName(), name);
            EXPECT_EQ(ChildrenOf(conditions).size(), conditionCount);
            // The closing count is logged on failure as well, with 0 entries.
            EXPECT_EQ(LinesContaining("Created 0 entries from template").size(), 1u);
        }
    }
}

TEST_F(XTreeTemplatesTest, TheDeviceReaderAppliesOnlyWhatExistsAndCountsIt)
{
    ASSERT_TRUE(deviceTree.ShowNode(devices[0], true, true));
    ASSERT_TRUE(deviceTree.ShowNode(devices[1], true, false));
    const std::string saved = folder / "two.json";
    Save(deviceTree, saved);
    rapidjson::Document document = Parsed(saved);
    ASSERT_TRUE(document.IsObject());
    // Strings and elements added below must come from the document's own allocator, which owns
    // their memory as long as the document lives.
    auto& allocator = document.GetAllocator();
    rapidjson::Value& operations = document["operations"];
    ASSERT_EQ(operations.Size(), 2u);
    const std::string first = operations[0]["address"].GetString();
    // rfind with position 0 is a prefix test. The hand-written addresses below only make sense if
    // the sample router really has this address.
    ASSERT_EQ(first.rfind("192.0.2.10.", 0), 0u) << first;
    // Elements that name no node here: another router, a device past the line's
    // last, a line the router does not have.
    for (const char* address : {"192.0.2.77.1.1", "192.0.2.10.1.60", "192.0.2.10.9.1"}) {
        rapidjson::Value element(rapidjson::kObjectType);
        // The address comes through a pointer and is copied into the allocator, while the name is
        // a literal that RapidJSON may reference in place. PushBack moves the element out, so each
        // pass builds a new one.
        element.AddMember("address", rapidjson::Value(address, allocator), allocator);
        element.AddMember("name", "Not there", allocator);
        operations.PushBack(element, allocator);
    }
    // The same router by its 24-bit router id, on another network: the third device.
    rapidjson::Value moved(rapidjson::kObjectType);
    moved.AddMember("address", "10.0.2.10.1.3", allocator);
    moved.AddMember("name", "Moved network", allocator);
    operations.PushBack(moved, allocator);
    const std::string path = folder / "edited.json";
    ASSERT_TRUE(JSONObject::WriteFileReplacing(path, CXTreeTemplates::DocumentText(document)));

    const std::string names[] = {devices[0]->GetName(), devices[1]->GetName()};
    // Both names are changed after saving, so the expectations below can only hold if the reader
    // writes the saved names back.
    devices[0]->SetName("Changed 0", true);
    devices[1]->SetName("Changed 1", true);
    const std::string others[] = {devices[3]->GetName(), devices[4]->GetName()};
    CaptureLog();
    Apply(deviceTree, path, DA_Yes);
    EXPECT_EQ(devices[0]->GetName(), names[0]);
    EXPECT_EQ(devices[1]->GetName(), names[1]);
    EXPECT_EQ(devices[2]->GetName(), "Moved network");
    EXPECT_EQ(devices[3]->GetName(), others[0]);
    EXPECT_EQ(devices[4]->GetName(), others[1]);
    for (CXNode* node : ChildrenOf(line))
        EXPECT_NE(node->GetName(), "Not there");
    EXPECT_EQ(ChildrenOf(line).size(), devices.size()) << "the reader creates no node";
    // Six elements are in the file: the two saved ones and the moved one match a node, and the
    // three unknown addresses are not counted.
    EXPECT_EQ(LinesContaining("Created 3 entries from template").size(), 1u);
    // Applying the file a second time still gives 3 although the names are already equal, so the
    // count is of matched nodes and not of changes.
    EXPECT_EQ(CXTreeTemplates::LoadDeviceTemplate(path), 3u);
}

TEST_F(XTreeTemplatesTest, TheConditionsReaderHandsTheDocumentToTheConditions)
{
    ASSERT_TRUE(conditionsTree.ShowNode(condition, true, true));
    const std::string path = folder / "conditions.json";
    Save(conditionsTree, path);
    // The saved condition still exists when its template is applied, so the reader must add a
    // second one rather than match the first. The count grows by exactly one.
    const size_t before = ChildrenOf(conditions).size();
    CaptureLog();
    Apply(conditionsTree, path, DA_Yes);
    EXPECT_EQ(ChildrenOf(conditions).size(), before + 1) << "the template's condition is created";
    EXPECT_EQ(LinesContaining("Created 1 entries from template").size(), 1u);
}
