#pragma once
// The items the report dialogs put in their grids: a check box, a choice
// whose entries are language texts, and the texts of a few entries whose
// shared language text reads otherwise elsewhere in the program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace reportgrid {

// A check box captioned with a language text, described by another (0: none).
std::unique_ptr<CXTPPropertyGridItemBool> CheckBox(uint32_t textId, uint32_t descriptionId, bool checked);

// A choice captioned with a language text (backslashes as line breaks),
// described by another (0: none).
std::unique_ptr<CXTPPropertyGridItemEnum> Choice(uint32_t captionId, uint32_t descriptionId, int32_t value);

// What a choice's entry names: a test period, or the groups a report covers.
enum class EntryUse { Period, Scope };
// The text an entry of a report's choice shows for its language text.
std::string EntryText(uint32_t textId, EntryUse use);

} // namespace reportgrid
