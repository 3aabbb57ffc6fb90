#pragma once
// Makes the grid item of a property from its item in the property list: the
// item class by the general type, the raw value shown in it, and the item
// added under its parent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/GridPropertyPassword.h"

class CNetworkSettings;
class CPropertyItem;
class CXTPPropertyGridItem;
class CXTPPropertyGridItemEnum;

// What the grid around the items gives their creation.
struct GridItemContext {
    // The number of selected nodes, shown in a category's caption when above 1.
    uint32_t selectedNodeCount = 1;
    // The grid's top level, where a category without parent goes.
    std::vector<std::unique_ptr<CXTPPropertyGridItem>>* topLevel = nullptr;
    // Fills an enumeration item's choices from the list the subtype's low
    // byte names, given the raw value; without it the items have no choices.
    std::function<void(CXTPPropertyGridItemEnum& item, uint32_t listId, uint32_t rawValue)> addChoices;
    // What a password item asks of the application; without it the item
    // cannot be changed.
    CGridPropertyPassword::IPrompt* passwordPrompt = nullptr;
    // The interfaces an interface item offers; null: the process-wide settings.
    CNetworkSettings* networkSettings = nullptr;
    // The selected keys' shared key type (their type byte plus 114), -1 when
    // they differ; without it the key items take -1.
    std::function<int32_t()> keyType;
};

class PropertyGridItemFactory {
public:
    // Flags of the property item's result word that creation reads.
    static constexpr uint32_t kValuesDiffer = 0x4;

    // The new item, with the property's key as its id and the general type
    // and value length in its data word, already added under the parent (a
    // category without parent goes to the context's top level); null when
    // the type makes no item, when anything but a category has no parent,
    // or when the raw value is shorter than the type reads (both reported as
    // assertions). The raw value of general types 4 and 61 is raised by 1 in
    // place, as the conversion lowers it again.
    static CXTPPropertyGridItem* CreateGridItem(CXTPPropertyGridItem* parent, CPropertyItem& property,
                                                const GridItemContext& context);

    // The caption of a property: its language text, with language text 170
    // as the description when the text has none of its own.
    static std::string PropertyCaption(uint16_t captionTextId);
    // A category's caption: the caption text followed by the selection's
    // count when several nodes are selected; the count's suffix takes the
    // place of a "\" in the caption.
    static std::string CategoryCaption(uint16_t captionTextId, uint32_t selectedNodeCount);
    // The bytes of the raw value the general type reads; 0 for none (texts
    // and categories).
    static uint32_t RawValueWidth(uint16_t generalType);
};
