#include "model/RoutingEntryTypeNames.h"

#include <map>

#include "foundation/tables/TableCheck.h"

#define ROUTING_ENTRY_TYPE_ROW(code, text, kind) {code, text, kind},
constexpr RoutingEntryTypeRow kRoutingEntryTypeNames[kRoutingEntryTypeCount] = TABLE_ROWS(kRoutingEntryTypeNames,
    ROUTING_ENTRY_TYPE_LIST(ROUTING_ENTRY_TYPE_ROW)
);
#undef ROUTING_ENTRY_TYPE_ROW

namespace {

#define ROUTING_ENTRY_TYPE_COUNT(code, text, kind) +1
static_assert(0 ROUTING_ENTRY_TYPE_LIST(ROUTING_ENTRY_TYPE_COUNT) == kRoutingEntryTypeCount);
#undef ROUTING_ENTRY_TYPE_COUNT

constexpr bool TextsAreUnique()
{
    for (size_t i = 0; i < kRoutingEntryTypeCount; ++i) {
        for (size_t j = i + 1; j < kRoutingEntryTypeCount; ++j) {
            if (std::string_view(kRoutingEntryTypeNames[i].text) == kRoutingEntryTypeNames[j].text)
                return false;
        }
    }
    return true;
}

constexpr bool NoRowHasTheNoActionCode()
{
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        if (row.code == kNoAction)
            return false;
    }
    return true;
}

static_assert(TextsAreUnique(), "every type text must read back to one code");
static_assert(NoRowHasTheNoActionCode(), "a miss must be told apart from every row");

struct RoutingEntryTypeMaps {
    std::map<int, const char*> textByCode;      // first row of a code only
    std::map<std::string_view, int> codeByText; // every row; views of the row literals
};

// Built once, on first use from whichever thread; C++ makes that first use safe.
const RoutingEntryTypeMaps& Maps()
{
    static const RoutingEntryTypeMaps maps = [] {
        RoutingEntryTypeMaps built;
        for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
            // try_emplace leaves an earlier row in place: the first row of a code wins.
            built.textByCode.try_emplace(row.code, row.text);
            built.codeByText.try_emplace(row.text, row.code);
        }
        return built;
    }();
    return maps;
}

} // namespace

const char* LookupRoutingEntryTypeName(int code)
{
    const auto& byCode = Maps().textByCode;
    const auto it = byCode.find(code);
    return it != byCode.end() ? it->second : "";
}

int LookupRoutingEntryTypeCode(std::string_view text)
{
    const auto& byText = Maps().codeByText;
    const auto it = byText.find(text);
    return it != byText.end() ? it->second : kNoAction;
}
