#pragma once
// The go-to window's decisions apart from its window: reading a channel
// address and a scene descriptor, finding the device or the scene, handing it
// to the main window, and the box the user gets when a finder fails.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CXGroups;
class CXNode;
class IAppMainWindow;

// A message box to show: title, main instruction and text, classic style bits.
struct GotoBox {
    std::string title;
    std::string instruction;
    std::string text;
    uint32_t style = 0;
    bool operator==(const GotoBox&) const = default;
};

class DlgGotoRules {
public:
    // The value the main window's scene recall is given.
    static constexpr uint32_t kRecallFadeTime = 200;
    // The help topic of the window.
    static constexpr uint32_t kHelpTopic = 10;
    static constexpr uint32_t kBlocks = 8;
    static constexpr uint32_t kScenesPerBlock = 16;

    // The four router address bytes, the line and the device (both counted
    // from 1).
    using ChannelAddress = std::array<uint32_t, 6>;
    // Only digits and dots, exactly six numbers, each from 0 to 255 (a larger
    // one would carry into another router or line); blanks around the text
    // are dropped. None for anything else.
    static std::optional<ChannelAddress> ParseChannelAddress(const std::string& text);
    // The device at the address under the root: the router by its identity
    // (any first byte finds it), its line, the line's device, each a parent
    // node. Null when a step finds nothing.
    static CXNode* FindChannel(const CXNode* root, const ChannelAddress& address);
    // The channel finder: a device found goes to the main window; the box to
    // show when the text is no address, nothing has it, or the window refuses.
    static std::optional<GotoBox> GoToChannel(const std::string& text, const CXNode* root, IAppMainWindow& frame);

    struct SceneDescriptor {
        uint32_t group = 0;
        uint32_t block = 0; // from 1
        uint32_t scene = 0; // from 1
        bool operator==(const SceneDescriptor&) const = default;
    };
    // Group.Block.Scene with blanks around it dropped: the group by a name of
    // the container's groups (any case) or by its number; the scene from 1 to
    // 16 and the block from 1 to 8, as an ordinary scene of the scene word
    // holds them (beyond, the word would name another scene, a special code
    // or a direct level). None for anything else.
    static std::optional<SceneDescriptor> ParseSceneDescriptor(const std::string& text, CXGroups* groups);
    // The scene word of a descriptor: all ones apart from the group, the block
    // and the scene.
    static uint32_t SceneWord(const SceneDescriptor& scene);
    // The scene finder: a scene of an existing group is recalled through the
    // main window once its views end their editing; the box to show when the
    // text is no descriptor or no group has the number.
    // The groups container of the root's local node; null without one.
    static CXGroups* LocalGroups(const CXNode* root);
    static std::optional<GotoBox> GoToScene(const std::string& text, CXGroups* groups, bool routable,
                                            bool constantLight, IAppMainWindow& frame);

    static GotoBox ChannelFormatBox();
    static GotoBox ChannelNotFoundBox();
    static GotoBox ChannelNotShownBox();
    static GotoBox SceneFormatBox();
    static GotoBox UnknownGroupBox(uint32_t group);
};
