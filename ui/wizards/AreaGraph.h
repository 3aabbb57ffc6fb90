#pragma once
// The area model of the area wizards: areas (groups) in the order the user
// added them, each with the areas it adjoins, and a link value per joined
// pair, which the area pages edit and the generator turns into logic.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Which area wizard the model belongs to.
enum AreaKind : int32_t {
    AreaRoomPartition = 0,
    AreaStairwell = 1,
    AreaCorridor = 2,
};

class AreaGraph {
public:
    struct Area {
        uint32_t group = 0;
        // In the order added, without repeats; an area may list itself.
        std::vector<uint32_t> neighbours;
    };

    // b = 0 adds area a alone. Otherwise a (and b, unless one-way) become
    // areas at the end of the order when new, b is listed under a (and a
    // under b unless one-way), and the value replaces the pair's stored one:
    // under (smaller, larger) for two-way, (a, b) for one-way.
    bool AddLink(uint32_t a, uint32_t b, int32_t value, bool oneWay);
    // a = b: nothing, false. b = 0: area a and its list go; other lists and
    // stored values naming a stay. Otherwise each leaves the other's list
    // and the values under (a, b) and (b, a) are forgotten. True.
    bool RemoveLink(uint32_t a, uint32_t b);
    // Under (a, b), else (b, a), else -1.
    int32_t GetLinkValue(uint32_t a, uint32_t b) const;
    bool IsNotLinked(uint32_t a, uint32_t b) const;
    bool IsNotArea(uint32_t group) const;
    // a first with no neighbours (added when new), the others in their order after it.
    bool MoveAreaToFront(uint32_t a);
    // False and no change when a is no area or already first (last).
    bool MoveAreaUp(uint32_t a);
    bool MoveAreaDown(uint32_t a);
    // The starting group number plus the highest area above 65534; with no
    // area the starting group number alone.
    bool ExceedsGroupRange() const;

    // The area's neighbours; null when it is no area.
    const std::vector<uint32_t>* GetNeighbours(uint32_t a) const;
    const std::vector<Area>& GetAreas() const { return m_Areas; }
    const std::map<std::pair<uint32_t, uint32_t>, int32_t>& GetLinkValues() const { return m_LinkValues; }

    // Names of the conditions generation made for adjacent rooms, in the order made.
    std::vector<std::string> m_PartitionConditionNames;
    // AreaKind.
    int32_t m_Kind = AreaRoomPartition;
    // Starts every generated name; set by the naming page.
    std::string m_Prefix;
    // Kept by the naming page; generation does not use it.
    std::string m_Suffix;
    // Target group of area a: this plus a.
    int32_t m_StartingGroup = 0;

private:
    Area* Find(uint32_t a);
    const Area* Find(uint32_t a) const;
    // Appends a with no neighbours unless it is an area already.
    Area& Ensure(uint32_t a);

    std::vector<Area> m_Areas;
    // A condition as the generated documents number it (reference + 1), or -1.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> m_LinkValues;
};
