// Every row the properties view shows has a name: each node of the opened
// sample design, and a node of each kind the factory makes, builds its items
// as the view does, and every category and item has a caption. A failure
// lists every offender by node kind and property id.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/PropertyDefinitions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/XTPPropertyGridItem.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

constexpr uint32_t kTypeNameKey = 5;

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// What one node shows: the offenders, and the captions of the categories it
// shows at the top of the grid.
struct NodeReport {
    std::vector<std::string> offenders;
    bool unnamedType = false;
    std::vector<std::string> categories;
};

void Collect(const CPropertiesViewModel::Items& items, const std::string& kind, NodeReport& report)
{
    for (const auto& item : items) {
        const bool category = dynamic_cast<const CXTPPropertyGridItemCategory*>(item.get()) != nullptr;
        if (IsBlank(item->GetCaption())) {
            const PropertyDefinition* definition = GetPropertyDefinition(item->GetID());
            report.offenders.push_back(kind + ": " + (category ? "category " : "item ") +
                                       std::to_string(item->GetID()) + " (text " +
                                       std::to_string(definition != nullptr ? definition->GetCaption() : 0) +
                                       ")");
        }
        if (item->GetID() == kTypeNameKey && IsBlank(item->GetValue()))
            report.unnamedType = true;
        if (category && item->GetParentItem() == nullptr && !item->IsHidden())
            report.categories.push_back(item->GetCaption());
        Collect(item->GetChildren(), kind, report);
    }
}

std::string KindOf(const CXNode& node)
{
    return node.GetSubFamilyName() + " (" + std::to_string(node.GetSubFamily()) + ")";
}

// What a walk over nodes found: rows without a caption, and categories one node
// shows side by side under the same caption.
struct Findings {
    std::set<std::string> offenders;
    // Kinds whose type row is empty.
    std::set<std::string> unnamedTypes;
    std::set<std::string> sameCaptions;
};

// The items of the node alone, built as the view builds them.
void Inspect(CXNode& node, Findings& findings)
{
    CPropertiesViewModel model;
    model.SetSelection({&node});
    model.Rebuild();
    NodeReport report;
    Collect(model.GetItems(), KindOf(node), report);
    findings.offenders.insert(report.offenders.begin(), report.offenders.end());
    if (report.unnamedType)
        findings.unnamedTypes.insert(KindOf(node));
    std::map<std::string, int> seen;
    for (const std::string& caption : report.categories)
        if (!IsBlank(caption) && ++seen[caption] == 2)
            findings.sameCaptions.insert(KindOf(node) + ": \"" + caption + "\"");
}

void Walk(CXNode& node, std::vector<CXNode*>& nodes)
{
    nodes.push_back(&node);
    if (auto* parent = dynamic_cast<CXParent*>(&node)) {
        std::vector<CXNode*> children;
        parent->GetChildren(children);
        for (CXNode* child : children)
            Walk(*child, nodes);
    }
}

std::string Listed(const std::set<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

void ExpectEveryRowNamed(const Findings& findings)
{
    EXPECT_TRUE(findings.offenders.empty()) << "rows without a caption:" << Listed(findings.offenders);
    EXPECT_TRUE(findings.sameCaptions.empty())
        << "categories of one node shown under one caption:" << Listed(findings.sameCaptions);
}

class PropertyCaptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
    }
    void TearDown() override
    {
        DestroyFactoryRoot(root);
        sampledesign::UnloadProducts();
    }

    TempFolder data{"tessary-captions-data"};
    std::unique_ptr<CSysXRoot> root;
};

TEST_F(PropertyCaptionsTest, EveryNodeOfTheSampleDesignNamesEveryRow)
{
    // Opened as the shell opens it: a root from the factory, the file loaded into it.
    root.reset(sampledesign::CreateSampleAppRoot());
    ASSERT_NE(root, nullptr);
    CWin32FileMngr file(sampledesign::ShippedSamplePath());
    ASSERT_EQ(file.StartThread(root.get(), false), 0u);

    Findings findings;
    std::set<uint32_t> kinds;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
    std::vector<CXNode*> nodes;
    Walk(*root, nodes);
    // The design's logic lives in its local domain, which need not be one of the root's children.
    CXDomain* local = root->GetLocalDomain();
    if (local != nullptr && std::count(nodes.begin(), nodes.end(), local) == 0)
        Walk(*local, nodes);
    for (CXNode* node : nodes) {
        kinds.insert(node->GetSubFamily());
        Inspect(*node, findings);
    }
    // The lines and their devices, the DMX port, the groups, a condition and its
    // term, the routing entries and the schedules.
    for (uint32_t kind : {SF_DaliSubnet, SF_DMXSubnet, SF_RVoxSubnet, SF_Group, SF_Bracket_And, SF_Term_TimeRange,
                          SF_RE_GroupLink, SF_RE_SceneRedirect, SF_Schedule_Schedule})
        EXPECT_EQ(kinds.count(kind), 1u) << "the walk reached kind " << kind;
    ExpectEveryRowNamed(findings);
    // Every node of the design says what it is (a DMX port by its mode).
    EXPECT_TRUE(findings.unnamedTypes.empty()) << "nodes with an empty type:" << Listed(findings.unnamedTypes);
}

TEST_F(PropertyCaptionsTest, ANodeOfEveryKindTheFactoryMakesNamesEveryRow)
{
    // A design around them, for the nodes that look up their system.
    std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
    ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));

    Findings findings;
    size_t made = 0;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
    for (uint32_t kind = 0; kind < CNodeFactory::kSubFamilyLimit; ++kind) {
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNodeBySubFamily(kind, 1, false));
        if (node == nullptr)
            continue;
        ++made;
        node->SetDefaults(4);
        Inspect(*node, findings);
    }
    EXPECT_GT(made, 100u) << "the factory made its kinds";
    ExpectEveryRowNamed(findings);
}

} // namespace
