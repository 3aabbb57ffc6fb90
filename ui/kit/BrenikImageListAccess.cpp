// The process-wide image lists with the program's own pictures. The node
// factory reaches the 16-pixel list through the picture loader registered here.
#include <filesystem>
#include <memory>

#include "model/NodeImageFiles.h"
#include "platform/DebugOutput.h"
#include "products/NodeFactory.h"
#include "model/records/ProductImageList.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/FactoryPictureProducts.h"
#include "ui/kit/QtPictureSource.h"

namespace {

QtPictureSource& ProgramPictures()
{
    static QtPictureSource source;
    return source;
}

bool LoadProductPicture(const std::string& pngPath, int32_t& index)
{
    std::optional<Picture> picture = ProgramPictures().LoadFile(pngPath);
    if (!picture)
        return false;
    BrenikImageList* lists = GetBrenikImageList();
    index = lists->AddBitmap(*picture, lists->m_il16, 0);
    return true;
}

} // namespace

BrenikImageList* GetBrenikImageList()
{
    static const std::unique_ptr<BrenikImageList> lists = [] {
        const std::string folder = ChooseImagesFolder(
            platform::IsDebuggerAttached(),
            [](const std::string& path) {
                std::error_code error;
                return std::filesystem::is_directory(path, error);
            },
            NodeImageFolder());
        FactoryPictureProducts products(GetNodeFactory());
        auto built = std::make_unique<BrenikImageList>(ProgramPictures(), products, folder);
        SetProductPictureLoader(&LoadProductPicture);
        return built;
    }();
    return lists.get();
}
