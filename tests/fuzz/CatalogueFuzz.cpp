// A product catalogue file as the maker ships it into the products folder,
// read into a factory that holds the base records of the kinds a file names.
// A file that cannot be read adds nothing; one that can describes each record
// it adds in JSON, and read a second time it adds no GTIN again.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductInfo.h"
#include "model/records/RouterProductInfo.h"
#include "products/NodeFactory.h"
#include "products/ProductCatalogue.h"
#include "settings/JSONObject.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string& FilePath()
{
    static const std::string path = fuzz::HomeFolder() + "/catalogue-fuzz.xml";
    return path;
}

// The built-in base rows in miniature: one of each kind the catalogue format has.
void AddBaseRecords(CNodeFactory& factory)
{
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_MultiSensor), SF_None, NF_DaliControl,
                                                      "MultiSensor", 15.0, 1, 83, 10));
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_ExternalSensor), SF_None, NF_DaliControl,
                                                      "External Sensor", 10.0, 1, 90, 10));
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_EnOceanControl), SF_None, NF_DaliControl,
                                                      "EnOcean", 0.0, 1, 113, 13));
    factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_LED), SF_None, "DALI LED", 2.0, 1, 70,
                                                                8, 0.0, 1, 1, 0.0, std::vector<ColourPoint>{}, kNaN,
                                                                kNaN, 0.0));
    factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_Colour), SF_None, "DALI Colour", 2.0, 1,
                                                                71, 8, 0.0, 1, 1, 0.0, std::vector<ColourPoint>{},
                                                                kNaN, kNaN, 0.0));
    factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_TarqSingle), SF_FluorescentBallast,
                                                                "DALI Tarq", 2.0, 1, 57, 8, 0.0, 1, 1, 12.0,
                                                                std::vector<ColourPoint>{}, kNaN, kNaN, 0.0));
    factory.AddProduct(std::make_unique<CRouterProductInfo>(CProductId(SF_Router), SF_Router, NF_Router,
                                                            "Fallback Router", 2.0, 1, 40, 14, 2, 0, 0, -1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CNodeFactory factory;
    AddBaseRecords(factory);
    const size_t base = factory.GetProductCount();
    const bool read = LoadCatalogueFile(FilePath(), factory);
    std::remove(FilePath().c_str());
    if (!read) {
        fuzz::Check(factory.GetProductCount() == base && factory.GetProductLineItems().empty(),
                    "a file that cannot be read adds nothing");
        return 0;
    }
    const size_t firstLoad = factory.GetProductCount();
    for (size_t i = base; i < firstLoad; ++i) {
        const CEntity& record = *factory.GetProducts()[i];
        rapidjson::Document document;
        rapidjson::Value object(rapidjson::kObjectType);
        record.ToJson(object, document.GetAllocator());
        record.GetDisplayName();
    }
    // The same file again: every product with a GTIN is known by now.
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fuzz::Check(LoadCatalogueFile(FilePath(), factory), "a file that was read is read again");
    std::remove(FilePath().c_str());
    for (size_t i = firstLoad; i < factory.GetProductCount(); ++i)
        fuzz::Check(factory.GetProducts()[i]->GetProductId().GetGtin() == 0, "a GTIN of a family is taken once");
    return 0;
}
