// The node factory's device-description step: the products of the DDP files,
// classified by the item reference of their GTIN, and the product pictures.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/SubFamilyNames.h"
#include "platform/DebugOutput.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "model/records/Gtin.h"
#include "products/NodeFactory.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/ProductImageList.h"
#include "model/records/ProductLineItem.h"

namespace {

#include "products/sample/MakerCompanyPrefix.inc"

constexpr const char* kModule = "NodeFactoryDdp";
constexpr DiagnosticsFeatureWord kDdpLog = DdpProduct::kLogFeature;
constexpr const char* kDdpExtension = "ddp";
// The default picture of a DDP product; products with a picture file of their own replace it.
constexpr int32_t kDefaultDdpIcon = 166;

// What the item reference of a record's GTIN makes of it.
struct DdpClass {
    int32_t subFamily = SF_Unknown;
    int32_t fallback = SF_CorvantisPanel123;
    int32_t icon = kDefaultDdpIcon;
    int32_t identifyIcon = 35;
    int32_t category = ProductLineItem::kNoCategory;
    // The EnOcean controls: kind 0, category 20, the name without the code.
    bool enOcean = false;
};

struct ClassRow {
    uint32_t first;
    uint32_t last;
    int32_t subFamily;
    int32_t fallback;
    int32_t icon;
    int32_t identifyIcon;
};

constexpr int32_t kEnOceanCategory = 20;

constexpr ClassRow kEnOceanRows[] = {
    {15, 15, SF_EnOceanControl, SF_CorvantisPanel123, 129, 35},
    {49210, 49210, SF_EnOceanControl, SF_CorvantisPanel123, 99, 35},
    {49211, 49211, SF_EnOceanControl, SF_CorvantisPanel123, 100, 35},
};

constexpr ClassRow kPanelRows[] = {
    {172, 172, SF_LumivexControlDDP, SF_CorvantisPanel123, 167, 35},
    {174, 174, SF_LumivexControlDDP, SF_CorvantisPanel123, 168, 35},
    {178, 178, SF_LumivexControlDDP, SF_CorvantisPanel123, 169, 35},
    {1290, 1290, SF_CorvantisPanel123, SF_DaliControlDDP, 166, 35},
    {2290, 2290, SF_CorvantisPanel123, SF_DaliControlDDP, 166, 36},
    {11191, 11192, SF_DaliControlDDP, SF_CorvantisPanel123, 148, 29},
    {11193, 11193, SF_DaliControlDDP, SF_CorvantisPanel123, 156, 33},
    {12191, 12191, SF_DaliControlDDP, SF_CorvantisPanel123, 149, 29},
    {12192, 12192, SF_DaliControlDDP, SF_CorvantisPanel123, 153, 31},
    {12193, 12193, SF_DaliControlDDP, SF_CorvantisPanel123, 157, 33},
    {21191, 21191, SF_DaliControlDDP, SF_CorvantisPanel123, 150, 30},
    {21192, 21192, SF_DaliControlDDP, SF_CorvantisPanel123, 154, 32},
    {21193, 21193, SF_DaliControlDDP, SF_CorvantisPanel123, 158, 34},
    {22191, 22191, SF_DaliControlDDP, SF_CorvantisPanel123, 151, 30},
    {22192, 22192, SF_DaliControlDDP, SF_CorvantisPanel123, 155, 32},
    {22193, 22193, SF_DaliControlDDP, SF_CorvantisPanel123, 159, 34},
    {21800, 21809, SF_DaliControlDDP, SF_CorvantisPanel123, 166, 35},
};

// The panels 1000 × P + e share one picture and icon.
constexpr uint32_t kPanelPrefixes[] = {11, 12, 21, 22};
constexpr uint32_t kPanelEndings[] = {204, 206, 208, 209, 210, 218, 228, 233, 234, 235, 238, 242, 243, 245, 258};
constexpr ClassRow kSharedPanel = {0, 0, SF_DaliControlDDP, SF_CorvantisPanel123, 166, 35};

void Apply(const ClassRow& row, DdpClass& out)
{
    out.subFamily = row.subFamily;
    out.fallback = row.fallback;
    out.icon = row.icon;
    out.identifyIcon = row.identifyIcon;
}

const ClassRow* FindRow(uint32_t r)
{
    for (const ClassRow& row : kPanelRows) {
        if (r >= row.first && r <= row.last)
            return &row;
    }
    for (uint32_t prefix : kPanelPrefixes) {
        for (uint32_t ending : kPanelEndings) {
            if (r == 1000 * prefix + ending)
                return &kSharedPanel;
        }
    }
    return nullptr;
}

// False for an item reference without a row: the defaults stay.
bool Classify(uint32_t r, DdpClass& out)
{
    for (const ClassRow& row : kEnOceanRows) {
        if (r == row.first) {
            Apply(row, out);
            out.category = kEnOceanCategory;
            out.enOcean = true;
            return true;
        }
    }
    const ClassRow* row = FindRow(r);
    if (row == nullptr)
        return false;
    Apply(*row, out);
    return true;
}

// The palette category of a panel kind; none for other kinds.
int32_t CategoryOfKind(uint32_t kind)
{
    if (kind == 17)
        return 8;
    if (kind >= 19 && kind <= 25)
        return static_cast<int32_t>(kind) - 8;
    if (kind == 29)
        return 18;
    if (kind == 80)
        return 19;
    return ProductLineItem::kNoCategory;
}

// The kinds whose names tell the material (M) and colour (C) digits of
// r = M × 10000 + C × 1000 + K × 10 + V.
void AppendMaterialAndColour(uint32_t r, std::string& name)
{
    const uint32_t material = r / 10000;
    const uint32_t colour = (r / 1000) % 10;
    if (material == 1)
        name += " Glass,";
    else if (material == 2)
        name += " Plastic,";
    if (colour == 1)
        name += " Black";
    else if (colour == 2)
        name += " White";
}

// Registers one decoded record, or drops it when its kind gives no category.
void RegisterDdpProduct(CNodeFactory& factory, std::unique_ptr<DdpProduct> record)
{
    const uint32_t r = CGtin(record->GetGtin()).GetItemReference();
    DdpClass type;
    if (!Classify(r, type)) {
        DIAG_LOG(kDdpLog, DL_ERROR, 0, "CNodeFactory::addDdpFile() subfamily not handled");
        ReportAssert(kModule, __LINE__);
    }
    const uint32_t kind = type.enOcean ? 0 : (r % 1000) / 10;
    std::string name = record->GetName(!type.enOcean);
    if (!type.enOcean) {
        type.category = CategoryOfKind(kind);
        if ((kind >= 19 && kind <= 25) || kind == 29)
            AppendMaterialAndColour(r, name);
    }
    if (type.category == ProductLineItem::kNoCategory)
        return;

    const CProductId id(static_cast<uint32_t>(type.subFamily), record->GetGtin());
    factory.AddProduct(std::make_unique<CDaliDDpControlInfo>(type.icon, type.identifyIcon, std::move(record),
                                                             type.fallback, id, name),
                       true);
    factory.AddProductLineItem(std::make_unique<ProductLineItem>(name, id, type.category));
}

} // namespace

bool CNodeFactory::addDdpFile(const std::string& folder, const std::string& fileName)
{
    const std::string path = folder + fileName;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIAG_LOG(kDdpLog, DL_ERROR, 0, "CNodeFactory::addDdpFile() %s cannot be opened", path.c_str());
        return false;
    }
    bool whole = true;
    for (;;) {
        DdpProduct::Record record;
        const size_t read = std::fread(record.data(), 1, record.size(), file);
        if (read == 0) {
            // A folder, or a file that could not be read to its end, was not read whole.
            if (std::ferror(file) != 0) {
                DIAG_LOG(kDdpLog, DL_ERROR, 0, "CNodeFactory::addDdpFile() %s cannot be read", path.c_str());
                whole = false;
            }
            break;
        }
        if (read < record.size()) {
            DIAG_LOG(kDdpLog, DL_ERROR, 0, "CNodeFactory::addDdpFile() %s ends in an incomplete record of %u bytes",
                     path.c_str(), static_cast<uint32_t>(read));
            whole = false;
            break;
        }
        auto product = std::make_unique<DdpProduct>();
        if (!product->Decode(record)) {
            // Refused and logged; the file's later records still count.
            whole = false;
            continue;
        }
        RegisterDdpProduct(*this, std::move(product));
    }
    std::fclose(file);
    return whole;
}

void CNodeFactory::LoadDdpFiles()
{
    if (platform::IsDebuggerAttached()) {
        // The developers' single file, named by the maker's company prefix.
        std::string name;
        FormatString(name, "D%07uXXXXXX.DDP", kMakerCompanyPrefix);
        if (!addDdpFile(kDevelopmentDdpFolder, name))
            ReportAssert(kModule, __LINE__);
        return;
    }
    const std::string folder = GetDdpFolder();
    if (folder.empty())
        return;
    std::vector<std::string> names;
    FindFiles(folder, names, true, kDdpExtension);
    for (const std::string& name : names) {
        if (!addDdpFile(folder, name))
            ReportAssert(kModule, __LINE__);
    }
}

void CNodeFactory::BuildProductImageList()
{
    const ProductPictureLoader load = GetProductPictureLoader();
    if (load == nullptr || GetCommonAppDataFolder().empty())
        return;
    for (const auto& product : m_products) {
        if (product->GetIconIndex() != kDefaultDdpIcon)
            continue;
        const std::string path = GetProductImagePath(product->GetProductId().GetGtin());
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        int32_t index = 0;
        if (load(path, index))
            product->SetIconIndex(index); // a negative index is reported there and kept
    }
}
