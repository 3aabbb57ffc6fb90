/*
 * Turns parsed catalogue XML into records of the node factory. A folder is taken file by file, and
 * each file is parsed whole before its products pass one at a time through TakeProduct, where
 * overloads chosen by the product's type read the sub-family name, check the counts and build the
 * record. A product has to pass the count check, the sub-family lookup, the base-record lookup and
 * the GTIN check, in that order, before the factory is changed. The code keeps no state of its
 * own; what is loaded collects in the factory passed in.
 */
#include "products/ProductCatalogue.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "products/CatalogueReader.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductCategories.h"
#include "model/records/ProductInfo.h"
#include "model/records/ProductLineItem.h"
#include "model/records/RouterProductInfo.h"

namespace {

// Has to be tested with std::isnan, because NaN compares unequal even to itself.
constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

// The common elements of the three product kinds; the generated classes share
// their names but no base class.
template <class Product>
ProductIcons IconsOf(const Product& product)
{
    ProductIcons icons;
    // An absent element leaves its string as ProductIcons built it.
    auto take = [](const auto& element, std::string& into) {
        if (element.present())
            into = *element;
    };
    take(product.Icon16(), icons.icon16);
    take(product.Icon32(), icons.icon32);
    take(product.Icon64(), icons.icon64);
    take(product.Icon128(), icons.icon128);
    take(product.Icon256(), icons.icon256);
    take(product.IdentifyOnIcon(), icons.identifyOnIcon);
    take(product.IdentifyOffIcon(), icons.identifyOffIcon);
    icons.identifyIconIndex = 0;
    return icons;
}

// The low 16 bits of the value; 1 when absent.
template <class Product>
uint16_t ChannelCountOf(const Product& product)
{
    return product.ChannelCount().present() ? static_cast<uint16_t>(product.ChannelCount().get()) : 1;
}

// The caller decides what absence means: 0.0 for voltage and load rating, NaN for the two colour
// temperature limits, so that an absent limit differs from a stated 0.
template <class Optional>
double DecimalOr(const Optional& element, double absent)
{
    return element.present() ? static_cast<double>(element.get()) : absent;
}

// Truncated toward zero. The reader accepts any number text, and converting a
// value outside the 32-bit range (or NaN) is undefined, so those are bounded.
int32_t TruncatedLevel(double value)
{
    // NaN is tested first because it compares false with both bounds below and would reach the
    // cast.
    if (std::isnan(value))
        return 0;
    // Both 32-bit limits are exact as doubles, so the inclusive comparisons lose no value:
    // 2147483647.5 gives 2147483647, while -3.7 passes both and gives -3.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// These overloads give TakeProduct one name for an element that is named differently in each kind.
// The reference points into the product and is valid only as long as that is.
const std::string& SubFamilyNameOf(const catalogue::DaliControl& product)
{
    return product.DaliControl_SubFamilyId();
}
const std::string& SubFamilyNameOf(const catalogue::DaliDevice& product)
{
    return product.DaliDevice_SubFamilyId();
}
const std::string& SubFamilyNameOf(const catalogue::Router& product)
{
    return product.Router_SubFamilyId();
}

// The full-form record of each kind, with 0 as icon and identify-icon index.
std::unique_ptr<CProductInfo> MakeRecord(const catalogue::DaliControl& product, const CProductId& id)
{
    return std::make_unique<CProductInfo>(id, product.ShortName(), ChannelCountOf(product), 0, IconsOf(product),
                                          product.AddressBusCurrent());
}

std::unique_ptr<CProductInfo> MakeRecord(const catalogue::DaliDevice& product, const CProductId& id)
{
    // Stays empty when the product states no primaries; otherwise the points keep their document
    // order.
    std::vector<ColourPoint> primaries;
    if (product.Primaries().present()) {
        for (const catalogue::Point2d& point : product.Primaries()->SourceXY())
            primaries.emplace_back(point.X(), point.Y());
    }
    return std::make_unique<CDaliDeviceProductInfo>(
        id, product.ShortName(), ChannelCountOf(product), 0, IconsOf(product), product.AddressBusCurrent(),
        product.DefaultPowerConsumption(), TruncatedLevel(product.MinLevel()),
        product.LampCount().present() ? product.LampCount().get() : 1, DecimalOr(product.DCVoltage(), 0.0),
        primaries, DecimalOr(product.MinCCT_Mireds(), kNotGiven), DecimalOr(product.MaxCCT_Mireds(), kNotGiven),
        DecimalOr(product.LoadRating(), 0.0));
}

std::unique_ptr<CProductInfo> MakeRecord(const catalogue::Router& product, const CProductId& id)
{
    return std::make_unique<CRouterProductInfo>(id, product.ShortName(), ChannelCountOf(product), 0,
                                                IconsOf(product), product.AddressBusCurrent(),
                                                product.DaliSubnetCount(), product.RVoxSubnetCount(),
                                                product.DMXSubnetCount(), product.BrenikNetType());
}

// A router provides a handful of lines; a count past this (or one the file
// does not state as a number) would make that many nodes.
constexpr int32_t kMostSubnetsOfAKind = 64;

// Overload resolution prefers the plain function for routers, so this template serves the controls
// and load devices.
template <class Product>
bool HasSaneCounts(const Product& /*product*/)
{
    return true;
}

bool HasSaneCounts(const catalogue::Router& product)
{
    const int32_t counts[] = {product.DaliSubnetCount(), product.RVoxSubnetCount(), product.DMXSubnetCount()};
    // One count out of range rejects the whole router: 2, 0, 65 fails at the third, and the log
    // line shows all three. 64 itself still passes.
    for (int32_t count : counts) {
        if (count < 0 || count > kMostSubnetsOfAKind) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "Node Factory skipped router %s: subnet counts %d, %d, %d, each must be 0 to %d",
                     product.ShortName().c_str(), static_cast<int>(counts[0]), static_cast<int>(counts[1]),
                     static_cast<int>(counts[2]), static_cast<int>(kMostSubnetsOfAKind));
            return false;
        }
    }
    return true;
}

template <class Product>
void TakeProduct(const Product& product, CNodeFactory& factory)
{
    // Comes before the record is built, so a rejected router never reaches the factory.
    if (!HasSaneCounts(product))
        return;
    int32_t subFamily = SF_None;
    if (!GetSubFamilyNames().FindId(SubFamilyNameOf(product), subFamily))
        return; // reported by the lookup
    // Built only after the lookup has succeeded, since this constructor reports an assert for
    // SF_None.
    const CProductId id(static_cast<uint32_t>(subFamily), static_cast<uint64_t>(product.Ean()));

    std::unique_ptr<CProductInfo> record = MakeRecord(product, id);
    const CEntity* base = factory.GetProductInfoBySubFamily(id.GetSubFamily());
    if (base == nullptr)
        return; // reported by the lookup
    // MakeRecord passes no family, so the merge has to precede the GTIN check, which works within
    // a family.
    record->MergeFrom(*base);
    if (!factory.IsGtinUnique(*record))
        return;
    // The record is empty after the move; the code below uses id instead.
    factory.AddProduct(std::move(record), false);

    // Reached only once the product has been added, so a discarded duplicate leaves no menu entry
    // behind.
    int32_t category = ProductCategories::kNone;
    if (product.MenuFilter().present())
        GetProductCategories().FindIdByName(*product.MenuFilter(), category); // a miss is reported, 41 stays
    if (product.DisplayName().present())
        factory.AddProductLineItem(std::make_unique<ProductLineItem>(*product.DisplayName(), id, category));
}

} // namespace

void LoadCatalogueFolder(const std::string& folder, CNodeFactory& factory)
{
    // The folder ends in a separator, so a file's path is the folder and its name.
    std::vector<std::string> names;
    // The listing order matters: of two files with the same GTIN in one family, the file listed
    // first supplies the record.
    FindFiles(folder, names, true, "xml");
    // The result is ignored because a failed file has already logged its reason, and the remaining
    // files are still loaded.
    for (const std::string& name : names)
        LoadCatalogueFile(folder + name, factory);
}

bool LoadCatalogueFile(const std::string& path, CNodeFactory& factory)
{
    std::unique_ptr<catalogue::Products> products;
    try {
        // Schema validation is off, so value ranges are not enforced here; HasSaneCounts and
        // TruncatedLevel bound the values they handle.
        products = ParseProducts(path, xml_schema::flags::dont_validate);
    } catch (const xml_schema::exception& error) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Node Factory could not parse %s. Reason %s", path.c_str(), error.what());
        return false;
    }
    // Stands outside the try block, so an exception thrown while taking products is not logged as
    // a parse failure.
    TakeCatalogueProducts(*products, factory);
    return true;
}

void TakeCatalogueProducts(const catalogue::Products& products, CNodeFactory& factory)
{
    for (const catalogue::DaliControl& product : products.DaliControl())
        TakeProduct(product, factory);
    for (const catalogue::DaliDevice& product : products.DaliDevice())
        TakeProduct(product, factory);
    for (const catalogue::Router& product : products.Router())
        TakeProduct(product, factory);
}
