#include "ui/kit/DlgGotoRules.h"

#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/kit/AppMainWindow.h"

namespace {

constexpr uint32_t kInformation = 0x40;

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A decimal number of digits only, at most max; none for anything else.
std::optional<uint32_t> Number(const std::string& text, uint32_t max)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > max)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::string Title()
{
    std::string title;
    return GetLang().GetTextTitle(title, 52);
}

// The child at a number counted from 1, when both are parent nodes.
CXNode* ParentChild(const CXNode* parent, uint32_t numberFromOne)
{
    if (parent == nullptr || !parent->HasFlag(CXNode::Parent) || numberFromOne == 0)
        return nullptr;
    CXNode* child = parent->GetChildNode(numberFromOne - 1);
    return child != nullptr && child->HasFlag(CXNode::Parent) ? child : nullptr;
}

} // namespace

std::optional<DlgGotoRules::ChannelAddress> DlgGotoRules::ParseChannelAddress(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    const std::vector<std::string> parts = Split(trimmed, '.');
    if (parts.size() != 6)
        return std::nullopt;
    ChannelAddress address{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::optional<uint32_t> number = Number(parts[i], 255);
        if (!number)
            return std::nullopt;
        address[i] = *number;
    }
    return address;
}

CXNode* DlgGotoRules::FindChannel(const CXNode* root, const ChannelAddress& address)
{
    if (root == nullptr)
        return nullptr;
    IPv4 router;
    router.Set(address[0] << 24 | address[1] << 16 | address[2] << 8 | address[3]);
    CXNode* routerNode = root->GetChildNode(router.GetRouterId());
    if (routerNode == nullptr || !routerNode->HasFlag(CXNode::Parent))
        return nullptr;
    return ParentChild(ParentChild(routerNode, address[4]), address[5]);
}

std::optional<GotoBox> DlgGotoRules::GoToChannel(const std::string& text, const CXNode* root, IAppMainWindow& frame)
{
    if (root == nullptr) {
        ReportAssert("DlgGoto", 159);
        return std::nullopt;
    }
    const std::optional<ChannelAddress> address = ParseChannelAddress(text);
    if (!address)
        return ChannelFormatBox();
    CXNode* device = FindChannel(root, *address);
    if (device == nullptr)
        return ChannelNotFoundBox();
    if (!frame.GoToNode(device))
        return ChannelNotShownBox();
    return std::nullopt;
}

std::optional<DlgGotoRules::SceneDescriptor> DlgGotoRules::ParseSceneDescriptor(const std::string& text,
                                                                                CXGroups* groups)
{
    const std::string trimmed = Trimmed(text);
    const size_t dot = trimmed.find('.');
    const std::string groupText = trimmed.substr(0, dot);
    SceneDescriptor scene;
    if (groups != nullptr && !groupText.empty()) {
        if (CXGroup* named = groups->GetGroupFromDescription(groupText, false, false))
            scene.group = named->GetID();
        else if (const std::optional<uint32_t> number = Number(groupText, 0xFFFE))
            scene.group = *number;
        else
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (dot == std::string::npos)
        return std::nullopt;
    const std::vector<std::string> rest = Split(trimmed.substr(dot + 1), '.');
    if (rest.size() != 2)
        return std::nullopt;
    const std::optional<uint32_t> block = Number(rest[0], kBlocks);
    const std::optional<uint32_t> number = Number(rest[1], kScenesPerBlock);
    if (!block || !number || *block == 0 || *number == 0)
        return std::nullopt;
    scene.block = *block;
    scene.scene = *number;
    return scene;
}

uint32_t DlgGotoRules::SceneWord(const SceneDescriptor& scene)
{
    const uint32_t sceneByte = ((scene.block - 1) << 4) | (scene.scene - 1);
    return (scene.group << 16) | (sceneByte << 8) | 0xFFu;
}

CXGroups* DlgGotoRules::LocalGroups(const CXNode* root)
{
    const auto* system = dynamic_cast<const CSysXRoot*>(root);
    CXDomain* local = system != nullptr ? system->GetLocalDomain() : nullptr;
    return local != nullptr ? dynamic_cast<CXGroups*>(local->GetGroupsContainer()) : nullptr;
}

std::optional<GotoBox> DlgGotoRules::GoToScene(const std::string& text, CXGroups* groups, bool routable,
                                               bool constantLight, IAppMainWindow& frame)
{
    const std::optional<SceneDescriptor> scene = ParseSceneDescriptor(text, groups);
    if (!scene)
        return SceneFormatBox();
    if (groups->GetGroup(scene->group) == nullptr)
        return UnknownGroupBox(scene->group);
    if (frame.EndViewEditing(true))
        frame.RecallScene(SceneWord(*scene), kRecallFadeTime, routable, constantLight);
    return std::nullopt;
}

GotoBox DlgGotoRules::ChannelFormatBox()
{
    const CLang& lang = GetLang();
    return {Title(), lang.GetText(881), lang.GetText(882) + "\n\n" + lang.GetText(883), kInformation};
}

GotoBox DlgGotoRules::ChannelNotFoundBox() { return {Title(), {}, GetLang().GetText(880), kInformation}; }

GotoBox DlgGotoRules::ChannelNotShownBox()
{
    return {Title(), GetLang().GetText(878), GetLang().GetText(879), kInformation};
}

GotoBox DlgGotoRules::SceneFormatBox()
{
    const CLang& lang = GetLang();
    return {Title(), lang.GetText(885), lang.GetText(886) + "\n\n" + lang.GetText(887), kInformation};
}

GotoBox DlgGotoRules::UnknownGroupBox(uint32_t group)
{
    // The number takes the text's one "%d"; the text is never used as a format.
    std::string text = GetLang().GetText(884);
    const std::string number = std::to_string(group);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, number);
    else
        text += " " + number;
    return {Title(), {}, text, kInformation};
}
