#pragma once
// The favourites block every picker pane shares, without its window: the
// pane's named presets of one kind (xy, colour temperature or intensity) in
// list order, the selection mark, and the edits (rename, delete, move up and
// down) with their effect on the colour profile. An empty profile gets the
// pane's built-in presets, saved once; when the list was changed, closing
// writes every item back with its index as its position.
//
// Each item is the profile's preset record; pickerValue holds its swatch
// colour (0x00BBGGRR) and pickerFlag its selectable flag.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/ColourPresets.h"

class CColourProfile;

class CPickerFavourites {
public:
    static constexpr uint32_t kRefusedLogText = 1354;  // a predefined item is not deleted
    static constexpr uint32_t kDeleteTitleText = 1355;
    static constexpr uint32_t kDeleteQuestionText = 1356; // "%s": the item's text
    static constexpr uint32_t kQuestionFlags = 52;      // Yes and No, warning icon
    static constexpr int32_t kAnswerYes = 6;
    static constexpr int kNoMark = -1;

    // kind: kColourPresetXy, kColourPresetTemperature or kColourPresetIntensity.
    CPickerFavourites(CColourProfile& profile, uint8_t kind);
    // Writes the list back when it changed.
    ~CPickerFavourites();
    CPickerFavourites(const CPickerFavourites&) = delete;
    CPickerFavourites& operator=(const CPickerFavourites&) = delete;

    // The pane's presets from the profile in the order of their positions
    // (gaps closed: the close writes the indexes back); then every built-in row (fixed identifier, predefined) whose
    // identifier the profile lacks is inserted at the row's index and stored,
    // and the profile saved once when any was. With namesFromTable a
    // predefined entry shows its table row's name (the language text).
    // swatch gives an item's display colour (0x00BBGGRR). With appendMissing
    // the missing rows go to the end of the list instead.
    void Load(const std::vector<ColourPreset>& builtIn, bool namesFromTable,
              const std::function<uint32_t(const ColourPreset&)>& swatch, bool appendMissing = false);
    // A preset the pane's add command made (not predefined, selectable, a new
    // identifier): appended, stored at once with its index as position, and marked.
    void Add(ColourPreset preset);

    const std::vector<ColourPreset>& Items() const { return m_Items; }
    int GetMark() const { return m_Mark; }
    void SetMark(int index);
    bool IsChanged() const { return m_bChanged; }

    // Label editing is refused for a predefined item (and for no item).
    bool CanEditLabel(int index) const;
    // A confirmed edit: blanks become "Colour %d" with the index + 1; the text
    // is set and stored at once. False when the edit is refused.
    bool CommitLabel(int index, const std::string& text);
    // The item at the mark, when there is one and it is not predefined, after
    // the user said Yes. The item now at its place, or the new last, becomes
    // the mark. False when nothing was deleted.
    bool DeleteMarked();
    // Swaps the item at the mark with its neighbour; the moved item keeps the mark.
    bool MoveMarkedUp();
    bool MoveMarkedDown();
    // Stores every item with name, position := index and kind, and saves,
    // when the list changed since it was loaded.
    void WriteBack();

    // A profile value held to the pane's range when it is applied; NaN gives low.
    static double ClampValue(double value, double low, double high);
    // A new random identifier.
    static Guid NewGuid();

private:
    CColourProfile& m_Profile;
    uint8_t m_Kind;
    std::vector<ColourPreset> m_Items;
    int m_Mark = kNoMark;
    bool m_bChanged = false;
};
