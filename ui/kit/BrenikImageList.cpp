#include "ui/kit/BrenikImageList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "foundation/Diagnostics.h"
#include "model/NodeImageFiles.h"
#include "ui/kit/PictureProducts.h"
#include "ui/kit/PictureSource.h"

namespace {

constexpr const char* kModule = "BrenikImageList";
constexpr const char* kDevelopmentFolder = "../Plomex/Res/Images/";
constexpr int kProductIconSizes[5] = {16, 32, 64, 128, 256};

std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += static_cast<char>(std::filesystem::path::preferred_separator);
    return folder;
}

// Product picture names are written with backslashes, as the table's rows are.
std::string PlatformName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', static_cast<char>(std::filesystem::path::preferred_separator));
    return name;
}

} // namespace

const std::array<std::array<uint16_t, 3>, BrenikImageList::kIdentifyRows> BrenikImageList::kIdentifyResources = {{
    {311, 310, 310}, {314, 312, 312}, {319, 318, 318}, {321, 320, 320}, {323, 322, 322},
    {325, 324, 324}, {327, 326, 326}, {331, 330, 330}, {333, 334, 332}, {346, 347, 345},
    {336, 335, 335}, {344, 343, 343}, {783, 782, 782}, {785, 784, 784}, {953, 952, 952},
    {1166, 1173, 1173}, {1168, 1167, 1167}, {1170, 1169, 1169}, {1172, 1171, 1171}, {1174, 1175, 1175},
    {1029, 1031, 1031}, {1028, 1030, 1030}, {955, 955, 1032}, {501, 500, 500}, {503, 502, 502},
    {505, 504, 504}, {507, 506, 506}, {509, 508, 508}, {511, 510, 510}, {531, 532, 532},
    {533, 534, 534}, {535, 536, 536}, {537, 538, 538}, {539, 540, 540}, {541, 542, 542},
    {543, 544, 544}, {545, 546, 546}, {547, 548, 548}, {549, 550, 550},
}};

BrenikImageList::BrenikImageList(IPictureSource& source, IPictureProducts& products,
                                 const std::string& imagesFolder)
    : m_source(source)
{
    const std::string folder = WithTrailingSeparator(imagesFolder);
    LoadSizedImages(folder, "16", m_il16);
    LoadSizedImages(folder, "32", m_il32);
    LoadSizedImages(folder, "64", m_il64);
    LoadSizedImages(folder, "128", m_il128);
    LoadSizedImages(folder, "256", m_il256);

    const int counts[5] = {m_il16.Count(), m_il32.Count(), m_il64.Count(), m_il128.Count(), m_il256.Count()};
    if (!std::all_of(std::begin(counts), std::end(counts), [&](int count) { return count == counts[0]; })) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "Loaded images list have diferent sizes:^\t16: %d^\t32: %d^\t64: %d,^\t128: %d^\t256: %d",
                 counts[0], counts[1], counts[2], counts[3], counts[4]);
    }

    PictureList* identify[3] = {&m_ilIdentify1, &m_ilIdentify2, &m_ilIdentify3};
    for (const auto& row : kIdentifyResources) {
        for (size_t column = 0; column < 3; ++column) {
            if (std::optional<Picture> picture = m_source.LoadResource(row[column]))
                AddBitmap(*picture, *identify[column], 0);
        }
    }

    for (size_t product = 0; product < products.Count(); ++product) {
        const PictureProductFiles files = products.Files(product);
        const int icon = AddProductIcons(folder, files.icons);
        if (icon >= 0)
            products.SetIconIndex(product, icon);
        const int identifyIndex = AddIdentifyImages(files.identifyFirst, files.identifySecond);
        if (identifyIndex >= 0)
            products.SetIdentifyIconIndex(product, identifyIndex);
    }
}

int BrenikImageList::AddBitmap(const Picture& picture, PictureList& list, int expectedWidth)
{
    if (expectedWidth != 0 && expectedWidth != picture.width)
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Image size (%d) is not what was expected (%d)!", picture.width,
                 expectedWidth);
    if (!picture.IsValid()) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    const int index = list.Add(picture);
    if (index < 0)
        ReportAssert(kModule, __LINE__);
    return index;
}

void BrenikImageList::LoadSizedImages(const std::string& imagesFolder, const std::string& sizeText,
                                      PictureList& list)
{
    const int size = static_cast<int>(std::strtol(sizeText.c_str(), nullptr, 10));
    for (size_t row = 0; row < kNodeImageFileCount; ++row) {
        const std::string path = NodeImageFilePath(imagesFolder, row, static_cast<unsigned>(size));
        std::optional<Picture> picture = m_source.LoadFile(path);
        if (!picture) {
            DIAG_LOG(DF_UI, DL_DETAIL, 0, "%s not found, replacing with default image\n", path.c_str());
            picture = m_source.LoadFile(NodeImageFilePath(imagesFolder, kDefaultNodeImageRow, static_cast<unsigned>(size)));
        }
        // Without the default picture as well, the row still takes its place:
        // a gap would move every later index of this list off its row.
        if (!picture)
            picture = m_source.RowStandIn(row, size);
        if (AddBitmap(*picture, list, size) < 0)
            DIAG_LOG(DF_INFO, DL_WARNING, 0, "%s was loaded from file but couldnt be added to CImageList",
                     path.c_str());
    }
}

int BrenikImageList::AddProductIcons(const std::string& imagesFolder, const std::array<std::string, 5>& names)
{
    std::array<Picture, 5> pictures;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = PlatformName(imagesFolder.empty() ? names[i] : imagesFolder + names[i]);
        std::optional<Picture> picture = m_source.LoadFile(path);
        if (!picture)
            return -1;
        pictures[i] = std::move(*picture);
    }
    PictureList* lists[5] = {&m_il16, &m_il32, &m_il64, &m_il128, &m_il256};
    const int index = AddBitmap(pictures[0], *lists[0], kProductIconSizes[0]);
    for (size_t i = 1; i < pictures.size(); ++i)
        AddBitmap(pictures[i], *lists[i], kProductIconSizes[i]);
    return index;
}

int BrenikImageList::AddIdentifyImages(const std::string& first, const std::string& second)
{
    std::optional<Picture> firstPicture = m_source.LoadFile(first);
    if (!firstPicture)
        return -1;
    std::optional<Picture> secondPicture = m_source.LoadFile(second);
    if (!secondPicture)
        return -1;
    const int firstIndex = AddBitmap(*firstPicture, m_ilIdentify1, kIdentifyWidth);
    const int index = AddBitmap(*secondPicture, m_ilIdentify3, kIdentifyWidth);
    if (firstIndex != index)
        ReportAssert(kModule, __LINE__);
    return index;
}

PictureList* BrenikImageList::SizedList(int size)
{
    switch (size) {
    case 16: return &m_il16;
    case 32: return &m_il32;
    case 64: return &m_il64;
    case 128: return &m_il128;
    case 256: return &m_il256;
    default: return nullptr;
    }
}

bool BrenikImageList::IsIdentifyResource(uint16_t resourceId)
{
    return std::any_of(kIdentifyResources.begin(), kIdentifyResources.end(), [&](const auto& row) {
        return std::find(row.begin(), row.end(), resourceId) != row.end();
    });
}

std::string ChooseImagesFolder(bool debuggerAttached, const std::function<bool(const std::string&)>& isDirectory,
                               const std::string& programImagesFolder)
{
    if (debuggerAttached && isDirectory(kDevelopmentFolder))
        return WithTrailingSeparator(PlatformName(kDevelopmentFolder));
    return WithTrailingSeparator(programImagesFolder);
}
