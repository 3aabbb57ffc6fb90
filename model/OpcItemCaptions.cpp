#include "model/OpcItemCaptions.h"

#include "foundation/tables/TableCheck.h"

namespace {
constexpr uint32_t kReadOnly = kOpcReadable;
constexpr uint32_t kReadWrite = kOpcReadable | kOpcWriteable;
} // namespace

// 5009 stands before 5006, and 5007 and 5008 come last; the order is the order
// in which clients see a node's properties.
constexpr OpcItemRow kOpcItemCaptions[kOpcItemCaptionCount] = TABLE_ROWS(kOpcItemCaptions,
    {5000, OpcNodeTest::Load, kOpcTypeUI1, "<output level>", "Output Level", kReadWrite},
    {5001, OpcNodeTest::RVoxUnit, kOpcTypeUI1, "<supply frequency>", "Supply Frequency", kReadOnly},
    {5002, OpcNodeTest::RVoxUnit, kOpcTypeUI1, "<supply voltage>", "Supply Voltage", kReadOnly},
    {5003, OpcNodeTest::RVoxUnit, kOpcTypeUI1, "<temperature>", "Temperature", kReadOnly},
    {5004, OpcNodeTest::RVoxUnit, kOpcTypeUI1, "<load current>", "Load Current", kReadOnly},
    {5005, OpcNodeTest::Load, kOpcTypeUI4, "<load power>", "Load Power", kReadOnly},
    {5009, OpcNodeTest::Load, kOpcTypeUI1, "<lamp failure>", "Lamp Failure", kReadOnly},
    {5006, OpcNodeTest::LightSensor, kOpcTypeUI1, "<light level>", "Light Level", kReadOnly},
    {5010, OpcNodeTest::Emergency, kOpcTypeUI1, "<emergency ft state>", "Emergency FT State", kReadWrite},
    {5011, OpcNodeTest::Emergency, kOpcTypeUI4, "<emergency ft time>", "Emergency FT Time", kReadOnly},
    {5012, OpcNodeTest::Emergency, kOpcTypeUI1, "<emergency dt state>", "Emergency DT State", kReadWrite},
    {5013, OpcNodeTest::Emergency, kOpcTypeUI4, "<emergency dt time>", "Emergency DT Time", kReadOnly},
    {5014, OpcNodeTest::Emergency, kOpcTypeUI1, "<emergency battery state>", "Emergency Battery State", kReadOnly},
    {5015, OpcNodeTest::Load, kOpcTypeUI1, "<sorvane ballast>", "Sorvane Ballast", kReadWrite},
    {5016, OpcNodeTest::Emergency, kOpcTypeUI1, "<sorvane ft>", "Sorvane FT", kReadOnly},
    {5017, OpcNodeTest::Emergency, kOpcTypeUI1, "<sorvane dt>", "Sorvane DT", kReadOnly},
    {5018, OpcNodeTest::Emergency, kOpcTypeUI1, "<sorvane emergency>", "Sorvane Emergency", kReadOnly},
    {5007, OpcNodeTest::EveryNode, kOpcTypeBstr, "<default description>", "Default Description", kReadOnly},
    {5008, OpcNodeTest::EveryNode, kOpcTypeUI1, "<is missing>", "Is Missing", kReadOnly},
    {0, OpcNodeTest::None, 0, "", "", 0},
);

namespace {

constexpr bool IsEndRow(const OpcItemRow& row)
{
    return row.id == 0;
}

// An item ID is matched against the placeholders in table order, so one
// placeholder inside another would hide the later property; and a second row
// with the same id or placeholder could never be found.
constexpr bool RowsDistinct()
{
    for (size_t i = 0; i + 1 < kOpcItemCaptionCount; ++i) {
        const OpcItemRow& a = kOpcItemCaptions[i];
        if (IsEndRow(a) || a.placeholder == nullptr)
            return false;
        for (size_t j = 0; j + 1 < kOpcItemCaptionCount; ++j) {
            const OpcItemRow& b = kOpcItemCaptions[j];
            if (i == j)
                continue;
            if (a.id == b.id || std::string_view(b.placeholder).find(a.placeholder) != std::string_view::npos)
                return false;
        }
    }
    return IsEndRow(kOpcItemCaptions[kOpcItemCaptionCount - 1]);
}
static_assert(RowsDistinct(), "19 distinct properties, then the end row");

// The placeholder is the caption in lower case between "<" and ">".
constexpr bool PlaceholdersFollowCaptions()
{
    for (size_t i = 0; i + 1 < kOpcItemCaptionCount; ++i) {
        const std::string_view placeholder = kOpcItemCaptions[i].placeholder;
        const std::string_view caption = kOpcItemCaptions[i].caption;
        if (placeholder.size() != caption.size() + 2 || placeholder.front() != '<' || placeholder.back() != '>')
            return false;
        for (size_t c = 0; c < caption.size(); ++c) {
            const char lower = caption[c] >= 'A' && caption[c] <= 'Z' ? static_cast<char>(caption[c] - 'A' + 'a')
                                                                    : caption[c];
            if (placeholder[c + 1] != lower)
                return false;
        }
    }
    return true;
}
static_assert(PlaceholdersFollowCaptions(), "placeholder from caption");

} // namespace

const OpcItemRow* FindOpcItemById(uint32_t id)
{
    for (const OpcItemRow* row = kOpcItemCaptions; !IsEndRow(*row); ++row) {
        if (row->id == id)
            return row;
    }
    return nullptr;
}

uint32_t FindOpcItemByPlaceholder(std::string_view placeholder)
{
    for (const OpcItemRow* row = kOpcItemCaptions; !IsEndRow(*row); ++row) {
        if (placeholder == row->placeholder)
            return row->id;
    }
    return 0;
}

const OpcItemRow* FindOpcItemInItemId(std::string_view itemId)
{
    for (const OpcItemRow* row = kOpcItemCaptions; !IsEndRow(*row); ++row) {
        if (itemId.find(row->placeholder) != std::string_view::npos)
            return row;
    }
    return nullptr;
}
