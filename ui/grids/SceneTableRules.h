#pragma once
// What the scene table decides without a window: the scene word of a row,
// where showing a scene scrolls to, the colour swatch of a cell, which node a
// removal notification names, and the scene name a pasted text gives a row.
// Qt-free.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CXNode;

class SceneTableRules {
public:
    // The context with action 0 and byte 1 the row's scene code: the row
    // itself, or SceneRowToSceneCode (row) in the start-up mode word 0.
    static uint32_t SceneWordOfRow(uint32_t sceneContext, int32_t row, uint32_t modeWord);

    // The first visible row that brings scene code into view, or none when
    // its row already lies in first..last: the block's first row when the
    // scene's offset in its block fits the visible span, else the scene centred.
    static std::optional<int32_t> ScrollRowForScene(uint8_t code, int32_t first, int32_t last);

    // A cell's colour swatch, from 3 pixels below the cell's top to 3 above
    // its bottom; outlined light grey only in its widest form.
    struct Swatch {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        bool greyOutline = false;
    };
    static Swatch SwatchFor(int32_t cellLeft, int32_t cellTop, int32_t cellWidth, int32_t cellHeight);

    // The node a removal notification takes away: of two nodes (the parent
    // and its removed child) the second, else the first; null for none.
    static CXNode* RemovedNode(const std::vector<CXNode*>& nodes);

    // The texts a pasted scene name is read against (language texts).
    struct NameTexts {
        std::vector<std::string> ignored; // texts that rename nothing
        std::string router;               // the first word of a scene text with a router
        std::string scene;                // the word before the scene number
    };
    // The name a pasted text gives a row whose own scene text is thisScene:
    // a leading scene text copied from another row becomes this row's; none
    // when the paste renames nothing. The text is read word by word in place,
    // however long it is.
    static std::optional<std::string> PastedSceneName(const std::string& text, const std::string& thisScene,
                                                      const NameTexts& texts);

    // A written level goes to the device at once: not in live operation,
    // during a scene edit, and not "no level".
    static bool SendsLevel(uint8_t liveOperationFlag, bool editing, uint16_t level);
};
