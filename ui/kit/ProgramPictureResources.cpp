#include "ui/kit/ProgramPictureResources.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "platform/ProgramFolder.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/QtPictureSource.h"

namespace {

#include "ui/kit/sample/PlaceholderImages.inc"

QImage DrawIdentifyStandIn(uint32_t resourceId)
{
    return QtPictureSource::DrawStandIn(BrenikImageList::kIdentifyWidth, BrenikImageList::kIdentifyHeight, resourceId,
                                        QString::fromLatin1(kPlaceholderIdentifyLabel).arg(resourceId));
}

} // namespace

ProgramPictureResources::ProgramPictureResources(std::string folder) : m_folder(std::move(folder)) {}

std::string ProgramPictureResources::FileName(uint32_t resourceId, const std::string& resourceType)
{
    static const std::pair<const char*, const char*> kExtensions[] = {
        {"PNG", ".png"}, {"BITMAP", ".bmp"}, {"GIF", ".gif"}};
    const auto* found = std::find_if(std::begin(kExtensions), std::end(kExtensions),
                                     [&](const auto& entry) { return resourceType == entry.first; });
    if (found == std::end(kExtensions))
        return {};
    return std::to_string(resourceId) + found->second;
}

std::string ProgramPictureResources::ProgramFolder()
{
    const std::string resources = platform::GetResourceFolder();
    if (resources.empty())
        return {};
    return (std::filesystem::path(resources) / "Pictures").string();
}

QImage ProgramPictureResources::LoadFile(const std::string& name) const
{
    QImage image;
    if (m_folder.empty() || name.empty())
        return image;
    image.load(QString::fromStdString((std::filesystem::path(m_folder) / name).string()));
    return image;
}

QImage ProgramPictureResources::Load(uint32_t resourceId, const std::string& resourceType)
{
    QImage image = LoadFile(FileName(resourceId, resourceType));
    // A real picture always wins over its stand-in.
    if (image.isNull() && resourceType == "BITMAP" && resourceId <= 0xFFFF &&
        BrenikImageList::IsIdentifyResource(static_cast<uint16_t>(resourceId)))
        image = DrawIdentifyStandIn(resourceId);
    return image;
}

QImage ProgramPictureResources::LoadNamed(const std::string& resourceName)
{
    // A name with a path in it would reach outside the folder.
    if (resourceName.empty() || resourceName.find_first_of("/\\") != std::string::npos || resourceName == "..")
        return {};
    return LoadFile(resourceName + ".bmp");
}

QByteArray ProgramPictureResources::LoadData(uint32_t resourceId, const std::string& resourceType)
{
    const std::string name = FileName(resourceId, resourceType);
    if (m_folder.empty() || name.empty())
        return {};
    QFile file(QString::fromStdString((std::filesystem::path(m_folder) / name).string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
