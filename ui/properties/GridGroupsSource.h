#pragma once
// Where the group items find the groups: the groups container of the local
// node, read under the global system lock.
#include <cstdint>
#include <string>
#include <vector>

class CXGroups;
class CXTPPropertyGridItemEnum;

class GridGroupsSource {
public:
    struct Group {
        uint32_t number;
        uint32_t subFamily;
        // The display name: the group's name, or its type name when it has none.
        std::string name;
    };

    // The local node's groups container; null when it has none.
    static CXGroups* Get();
    // Another container in its place (a test's, a tool's); null goes back to the local node's.
    static void SetContainer(CXGroups* groups);

    // The groups of the container in its order.
    static std::vector<Group> List(CXGroups* groups);
    static uint32_t Count(CXGroups* groups);
    // The display name of group number; false when the container has none.
    static bool NameOf(CXGroups* groups, uint32_t number, std::string& name);
    // The group a text names: by name without case, and with matchNumber by
    // number too. False for no group, and for a number beyond 32 bits, which
    // would otherwise be read wrapped onto a small group number.
    static bool Find(CXGroups* groups, const std::string& text, bool matchNumber, uint32_t& number,
                     std::string& name);

    // Below this many groups a picker offers them as choices; from it on it
    // takes only typed text.
    static constexpr uint32_t kListLimit = 1002;
    // A picker's form: an edit box, with the container's groups as its
    // choices (and their button) while there are fewer than kListLimit. An
    // item without a container is listed, with nothing to list.
    static void OfferGroups(CXTPPropertyGridItemEnum& picker, CXGroups* groups);

    // The no-group text.
    static const std::string& NoGroupText();
    // Empty, "0" or the no-group text: no group is set.
    static bool MeansNoGroup(const std::string& text);
    // The magnitude of the leading number (after white space and a sign; 0
    // without digits); false when it needs more than 32 bits.
    static bool ReadLeadingNumber(const std::string& text, uint32_t& number);
    // Decimal digits only (not empty).
    static bool IsDigits(const std::string& text);
};
