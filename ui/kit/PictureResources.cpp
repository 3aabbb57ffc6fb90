#include "ui/kit/PictureResources.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

class AbsentPictureResources : public IPictureResources {
public:
    QImage Load(uint32_t resourceId, const std::string& resourceType) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "CGdiPlusBitmapResource::Load - picture resources are not there yet (%u, %s)",
                 resourceId, resourceType.c_str());
        return {};
    }
    QImage LoadNamed(const std::string& resourceName) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "CGdiPlusBitmapResource::Load - picture resources are not there yet (%s)",
                 resourceName.c_str());
        return {};
    }
};

std::atomic<IPictureResources*> g_resources{nullptr};

} // namespace

void SetPictureResources(IPictureResources* resources) { g_resources.store(resources); }

IPictureResources& GetPictureResources()
{
    static AbsentPictureResources absent;
    IPictureResources* resources = g_resources.load();
    return resources != nullptr ? *resources : absent;
}

QImage LoadPngOrBitmap(uint32_t resourceId, bool* fromPng)
{
    QImage image = GetPictureResources().Load(resourceId, "PNG");
    const bool png = !image.isNull();
    if (!png)
        image = GetPictureResources().Load(resourceId, "BITMAP");
    if (fromPng != nullptr)
        *fromPng = png;
    return image;
}

QImage LoadPngOrStandIn(uint32_t resourceId, const std::map<uint32_t, QImage>& standIns)
{
    QImage own = LoadPngOrBitmap(resourceId);
    if (!own.isNull())
        return own;
    const auto found = standIns.find(resourceId);
    return found != standIns.end() ? found->second : QImage();
}
