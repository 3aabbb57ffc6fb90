/*
 * Builds a sample design under a root that records direct level messages, so that tests can find
 * devices by name, choose a scene and check what was sent. The constructor loads the products,
 * builds the root and the design on it, and then sets the application root, scene filter and
 * picker frame. Those three are process-wide, so beds must follow one another, not overlap.
 */
#include "tests/support/PickerTestBed.h"

#include <gtest/gtest.h>

#include <cstring>

#include "devices/DaliColourDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "products/NodeFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"

namespace pickertest {

namespace {
// One line of the sample's seven kinds twice over, with the control devices and the logic.
constexpr sampledesign::Shape kShape{1, 1, 1, 14, true, 0, true, false};
} // namespace

RecordingRoot::RecordingRoot()
    : CSysXRoot(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root))
{
}

// Direct level messages end here as entries in sent; all others take the base root's usual path.
// An address that leads to no node is still recorded, with "?" as the device.
void RecordingRoot::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (msg.HasOperation() && msg.GetCommand() == SysXDirectLevelLastTP) {
        SentLevel level;
        CXNode* to = msg.FindAddressedNode(this);
        level.device = to != nullptr ? to->GetName(0) : "?";
        level.level = msg.GetParameter();
        level.data = msg.GetOperationDataOrZero();
        // The colour is optional: with a shorter payload the entry keeps its default. It is copied
        // bytewise because the payload need not be aligned for a ColourValue.
        if (msg.GetPayloadSize() >= sizeof(ColourValue)) {
            ColourValue colour;
            std::memcpy(&colour, msg.GetPayload(), sizeof colour);
            level.colour = colour.GetWord();
        }
        sent.push_back(level);
        return;
    }
    CSysXRoot::MessageIn(msg, replyBuffer);
}

PickerTestBed::PickerTestBed()
{
    CaptureLog();
    // EXPECT, since gtest's ASSERT macros can't be used in a constructor; a failure is recorded
    // and building goes on.
    EXPECT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    // Must come before the root, whose constructor looks up its own product record in the node
    // factory.
    sampledesign::LoadBuiltInProducts(data.path);
    root = std::make_unique<RecordingRoot>();
    sampledesign::PrepareDesignRoot(*root);
    EXPECT_TRUE(sampledesign::BuildDesign(*root, kShape));
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerTestBed");
        root->BuildGroupAssociations();
    }
    CXNode::SetAppRoot(root.get());
    // Tunable-white gear: colour temperature alone among its colour types.
    if (CDevice* white = Device(kTunableWhite)) {
        NodeData* field = white->GetNodeData();
        field->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kTypeFeaturesOffset, 0, false);
        field->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kTypeFeaturesOffset + 1,
                            CDaliColourDE::kFeatureColourTemperature, false);
    }
    // The filter is static and outlives a bed, so whatever an earlier test left in it is reset
    // here.
    SceneViewFilter::filterFlags = 0;
    SceneViewFilter::SetEditing(false);
    SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
    SetPickerFrame(&frame);
}

PickerTestBed::~PickerTestBed()
{
    // The frame is a member of this bed, so the global pointer to it is withdrawn before it goes.
    SetPickerFrame(nullptr);
    SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
    CXNode::SetAppRoot(nullptr);
    // The nodes go before the product records they were built from.
    root.reset();
    sampledesign::UnloadProducts();
}

// The first device with the name wins; null when there is none, or when that node is not a
// CDevice.
CDevice* PickerTestBed::Device(const std::string& name) const
{
    for (CXNode* node : sampledesign::LineDevices(root.get()))
        if (node->GetName(0) == name)
            return dynamic_cast<CDevice*>(node);
    return nullptr;
}

uint32_t PickerTestBed::Ref(const std::string& name) const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerTestBed::Ref");
    return ObjectRefs::RefFor(Device(name));
}

// Gives one reference for each name, in the same order and with repeats kept.
std::vector<uint32_t> PickerTestBed::Refs(const std::vector<std::string>& names) const
{
    std::vector<uint32_t> refs;
    for (const std::string& name : names)
        refs.push_back(Ref(name));
    return refs;
}

// Returns the same word it sets as the context, so a test can compare against it.
uint32_t PickerTestBed::ViewScene(uint8_t scene)
{
    const uint32_t word = BigSceneType(BigSceneType::kAllGroups, 0, scene, 0).Word();
    SceneViewFilter::SetSceneContext(word);
    return word;
}

ColourValue Xy(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

ColourValue IgnoreColour()
{
    // Kind byte 0xFF, nothing else: byte 0 is the word's least significant.
    ColourValue colour;
    colour.SetWord(0xFF);
    return colour;
}

} // namespace pickertest
